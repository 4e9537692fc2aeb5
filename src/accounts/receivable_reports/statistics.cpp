// The statistics of receivables: the sales slips and returns of a range of accounts months, settled or not, printed
// in one of three layouts or looked at in a browse window.

#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "framework/kinds/picker.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/store/row_stream.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

/// Which documents a run takes: 1 those settled, 2 those still open, 3 every one.
constexpr auto dataType = integerColumn("dtype");
enum DataType { settled = 1, unsettled, everyDocument };
constexpr auto byCustomer = logicalColumn("lchk");
constexpr auto customerKind = textColumn("ctmkname", 20);

// What the work table adds to the columns of a sales slip.
constexpr auto returnState = textColumn("outrem", 10);
constexpr auto ownRate = numberColumn("exrate2", 10, 4);

const QString settledReturn = "退貨已沖";
const QString openReturn = "退貨未沖";

constexpr auto unpaid = numberColumn("unpaid", 14, 4);

/// Who looks at the rows: a print takes only the listed customers and names a single one.
enum class Use { print, browse };

/// The slips or the returns within the three ranges, of the chosen salesperson and customer kind. A document whose
/// customer is missing has no kind, and is kept whatever kind is asked for. The customer's kind is asked for each
/// document by its code, not joined beside the documents: a server that misjudges how many documents the ranges hold
/// would otherwise look through every customer for each of them.
Query documentsOf(Session& session, const TableDef& table, const Criteria& criteria, Use use) {
    const auto own = [&table](const auto& column) { return in(table.name, column); };
    Condition wanted =
        criteria.between(outp::monthsec, own(outp::monthsec)) && criteria.between(outp::ctmno, own(outp::ctmno)) &&
        criteria.between(outp::caseno, own(outp::caseno)) && criteria.equals(outp::salesno, own(outp::salesno)) &&
        session.user.groups.admitting(own(outp::dtgno));
    if (use == Use::print)
        wanted &= criteria.listed(outp::ctmno, own(outp::ctmno));
    if (const QString kind = criteria[customerKind].trimmed(); !kind.isEmpty())
        wanted &= own(outp::ctmno) == QString() ||
                  !oneOf(own(outp::ctmno), from(ctm::table).select({ctm::ctmno}).where(ctm::ctmkname != kind));
    const Term owed = own(outp::tamount) - own(outp::moneypay) - own(outp::discount);
    const bool isReturn = &table == &outback::table;
    switch (criteria[dataType]) {
    case settled:
        wanted &= isReturn ? own(outback::paymark) != 1 : owed == 0;
        break;
    case unsettled:
        wanted &= isReturn ? own(outback::paymark) != 2 : owed != 0;
        break;
    default:
        break;
    }
    // Every document's row has room for what the statistics add, so that slips and returns read as one list.
    return from(table)
        .alsoSelect(
            {{ctm::ctmkname, firstOf(from(ctm::table).select({ctm::ctmkname}).where(ctm::ctmno == own(outp::ctmno)))},
             {returnState, Term(QString())},
             {ownRate, own(outp::exrate)}})
        .where(wanted);
}

/// The home-currency figures that the document stores, and received and discounted at its rate.
void inHomeCurrency(Row& row, int homePlaces) {
    const Decimal rate = trade::rateOf(row);
    const Decimal sign = row[returnState].isEmpty() ? 1 : -1;
    row.set(outp::amount, sign * row[outp::oamount])
        .set(outp::tax, sign * row[outp::otax])
        .set(outp::tamount, row[outp::otamount])
        .set(outp::moneypay, (row[outp::moneypay] * rate).rounded(homePlaces))
        .set(outp::discount, (row[outp::discount] * rate).rounded(homePlaces))
        .set(outp::exrate, 1);
}

std::vector<ColumnDef> orderOf(const Criteria& criteria) {
    if (criteria[byCustomer])
        return {outp::ctmno, outp::monthsec};
    if (criteria[outp::ctmno] == criteria.end(outp::ctmno))
        return {outp::monthsec, outp::tradedate};
    return {outp::monthsec, outp::ctmno};
}

QString layoutOf(Session&, const Criteria& criteria) {
    if (criteria[byCustomer])
        return "rptctmde4";
    return criteria[outp::ctmno] == criteria.end(outp::ctmno) ? "rptctmde3" : "rptctmde2";
}

/// Enough for the first page, few enough to read in a blink.
constexpr int documentsAPart = 2000;

/// Every column of a sales slip that the layout reads, then what the statistics add: the slips and the returns in
/// order, a part at a time as the pages are laid out, each part by a range of the order's first key through its index;
/// a slip before a return of the same keys.
std::shared_ptr<RowStream> documents(Session& session, const Criteria& criteria, Use use) {
    static const std::vector<ColumnDef> needs{outp::ctmno,      outp::tradedate, outp::monthsec, outp::amount,
                                              outp::tax,        outp::tamount,   outp::moneypay, outp::discount,
                                              outp::oamount,    outp::otax,      outp::otamount, outp::exrate,
                                              outback::paymark, returnState,     ownRate,        ctm::ctmkname};
    const std::vector<ColumnDef> order = orderOf(criteria);
    const std::vector<SortKey> keys(order.begin(), order.end());
    const auto read = [&](const TableDef& table) {
        return criteria.narrowed(documentsOf(session, table, criteria, use), needs).orderBy(keys);
    };
    const bool home = session.settings[setting::homeAmountTotals] == 2;
    const int homePlaces = session.settings[setting::homeCurrencyDecimals];
    const auto complete = [home, homePlaces](bool returns) {
        return [=](Store&, WorkTable& rows) {
            for (Row& row : rows) {
                if (returns) {
                    row.set(returnState, row[outback::paymark] == 2 ? settledReturn : openReturn);
                    for (const Column<Decimal>& column : {outp::amount, outp::tax, outp::moneypay, outp::discount})
                        row.set(column, -row[column]);
                }
                if (home)
                    inHomeCurrency(row, homePlaces);
            }
        };
    };
    return merged(session.store, read(outp::table), read(outback::table), keys, documentsAPart, {}, {},
                  {complete(false), complete(true)});
}

Report statistics(Session& session, const Criteria& criteria) {
    std::map<QString, Value> variables = decimalsOf(session);
    const QString first = criteria[outp::ctmno];
    variables.insert({{"lcBmonth", criteria[outp::monthsec]},
                      {"lcEmonth", criteria.end(outp::monthsec)},
                      {"xBeginno", first},
                      {"xEndno", criteria.end(outp::ctmno)},
                      {"cBcaseno", criteria[outp::caseno]},
                      {"cEcaseno", criteria.end(outp::caseno)},
                      {"lcSalesno", criteria[outp::salesno]},
                      {"lcCtmkname", criteria[customerKind]},
                      {"nDtype", criteria[dataType]},
                      {"lChk", criteria[byCustomer]}});
    if (first == criteria.end(outp::ctmno))
        variables["lcCtmname"] = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == first))[ctm::ctmname];
    return {.variables = std::move(variables), .stream = documents(session, criteria, Use::print)};
}

ReportKind statisticsReport() {
    return {.caption = "應收帳款統計表", .layout = layoutOf, .run = statistics};
}

class StatisticsForm : public ReportForm {
public:
    explicit StatisticsForm(FormContext context) : ReportForm(std::move(context), statisticsReport()) {
        arrange(rows({
            {monthRange(outp::monthsec, "帳款月份 從")},
            {masterdata::customerRange(outp::ctmno)},
            {fromBlank(range(outp::caseno, "專案代號 從", refer::project))},
            {options(dataType, "資料型態", {"已沖", "未沖", "全 部"}).initially(settled)},
            {key(outp::salesno, "業務代號", refer::salesperson)},
            {combo(customerKind, "客戶類別", listOf(ctmkind::ctmkname)).width(20)},
            {check(byCustomer, "依客戶做小計")},
            {dataGroupBox()},
            {masterdata::customerList(outp::ctmno)},
            {button("資料瀏覽", [this] { browse(); }).named("browsebtn").hotKey('B').needs(Right::preview)},
        }));
    }

private:
    /// The rows of every customer in the ranges, whatever the list of customers says.
    void browse() {
        WorkTable rows = documents(session, criteriaOf(*this), Use::browse)->all().widened({unpaid});
        if (rows.empty())
            throw Refusal(refusals::noData, BoxKind::information);
        // A return's total is kept positive, though it counts against the customer.
        for (Row& row : rows) {
            const Decimal billed = row[returnState].isEmpty() ? row[outp::tamount] : -row[outp::tamount];
            row.set(unpaid, billed - row[outp::moneypay] - row[outp::discount]);
        }
        ask("ptctmde1brs", {.rows = std::move(rows)});
    }
};

/// The gathered rows, with what is still to be received of each.
Listing statisticsBrowse() {
    std::vector<Field> columns{field(outp::monthsec, "帳款月份"),
                               field(outp::tradedate, "日期"),
                               field(outp::tradeno, "單號"),
                               field(outp::ctmno, "客戶代號"),
                               lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno).width(20),
                               field(outp::curtype, "幣別")};
    for (const auto& [column, caption] : {std::pair{outp::amount, "金額"},
                                          {outp::tax, "稅額"},
                                          {outp::tamount, "總計"},
                                          {outp::moneypay, "已收"},
                                          {outp::discount, "折讓"},
                                          {unpaid, "未收"}})
        columns.push_back(field(column, caption).amount().width(10));
    columns.push_back(field(returnState, "備註"));
    columns.push_back(field(ctm::ctmkname, "客戶類別"));
    return {.caption = "應收帳款統計資料瀏覽", .columns = std::move(columns)};
}

} // namespace

void registerStatistics(FormRegistry& forms) {
    forms.add<StatisticsForm>("ptctmde1");
    forms.add("ptctmde1brs", statisticsBrowse);
}

} // namespace qnvex::accounts
