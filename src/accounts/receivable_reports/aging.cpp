// 應收帳齡分析表: the sales that customers still owed at a cut-off date, spread over buckets of their age. The
// balances are those of the cut-off: what write-offs dated after it settled is counted as open again.

#include "accounts/receivable_reports/aging.h"

#include "accounts/receivable_reports/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/values/big5.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

constexpr auto cutOff = dateColumn("edate");
constexpr auto firstDays = integerColumn("bday");
constexpr auto interval = integerColumn("section");
constexpr auto yearlyRate = numberColumn("rate", 8, 4);
constexpr auto order = integerColumn("ptype");
constexpr auto layoutKind = integerColumn("ktype");
constexpr auto addsInvoice = logicalColumn("addrecp");
constexpr auto withReturns = logicalColumn("bmark");
enum Order { bySalesDate = 1, byCustomer };
enum LayoutKind { detail = 1, totals };

constexpr Column<Decimal> amounts[] = {numberColumn("amount1", 13, 3), numberColumn("amount2", 13, 3),
                                       numberColumn("amount3", 13, 3), numberColumn("amount4", 13, 3),
                                       numberColumn("amount5", 13, 3), numberColumn("amount6", 13, 3),
                                       numberColumn("amount7", 13, 3)};
constexpr auto totamo = numberColumn("totamo", 13, 3);
constexpr auto ctmno = textColumn("ctmno", 10);
constexpr auto recpno = textColumn("recpno", 10);
constexpr auto tradedate = dateColumn("tradedate");
constexpr auto days = numberColumn("days", 5, 0);

constexpr int stored = 3;

/// The bucket of an age, from 1 to `count`: the first up to `first` days, then one for each `step` days, and the
/// last for every older debt.
int bucketOf(int age, int first, int step, int count) {
    if (age <= first)
        return 1;
    for (int bucket = 2; bucket < count; ++bucket)
        if (age >= first + (bucket - 2) * step + 1 && age <= first + (bucket - 1) * step)
            return bucket;
    return count;
}

struct Request {
    Date cutOff;
    QString firstCustomer, lastCustomer, firstSalesperson, lastSalesperson;
    QStringList customers;
    int first = 30, step = 30;
    bool detail = true, addsInvoice = true, withReturns = false, byCustomer = false;
};

/// The write-off's customer is in the range and on the list, and its date after the cut-off.
Condition laterWriteOff(const Request& request) {
    Condition wanted = within(cashin::ctmno, request.firstCustomer, request.lastCustomer) &&
                       comparison(cashin::datadate, ">", request.cutOff);
    if (!request.customers.isEmpty())
        wanted = wanted && oneOf(cashin::ctmno, request.customers);
    return wanted;
}

/// The documents of a table that the ranges, the list and the cut-off admit; no data group narrows them.
WorkTable documents(Session& session, const Request& request, const TableDef& table) {
    const Column<QString> customer = in(table.name, outp::ctmno);
    // A customer's slips lie all over the file: a range of more than one reads most of its pages in any case.
    const Term ranged = request.firstCustomer == request.lastCustomer ? Term(customer) : unindexed(customer);
    Condition wanted = within(ranged, request.firstCustomer, request.lastCustomer) &&
                       within(in(table.name, outp::salesno), request.firstSalesperson, request.lastSalesperson) &&
                       comparison(in(table.name, outp::tradedate), "<=", request.cutOff);
    if (!request.customers.isEmpty())
        wanted = wanted && oneOf(customer, request.customers);
    std::vector<ColumnDef> columns{outp::tradeno, outp::ctmno,    outp::tradedate, outp::recpno,
                                   outp::tamount, outp::moneypay, outp::discount};
    if (&table == &outback::table)
        columns.push_back(outback::paymark);
    std::vector<Selected> selected;
    for (ColumnDef column : columns) {
        column.table = table.name;
        selected.push_back(column);
    }
    // In the order of the file, which is quicker to read than that of the numbers: the walk sorts them anyway.
    return session.store.fetch(from(table).select(selected).where(wanted));
}

/// The slips as they stood at the cut-off: what later write-offs settled is open again.
WorkTable slipsAtCutOff(Session& session, const Request& request) {
    WorkTable slips = documents(session, request, outp::table);
    std::map<QString, std::pair<Decimal, Decimal>> undone;
    const Query later = from(cashtra::table)
                            .join(cashin::table, cashin::cashino == cashtra::cashino)
                            .select({cashtra::tradeno, cashtra::tpay, cashtra::tdis})
                            .where(laterWriteOff(request));
    for (const Row& line : session.store.fetch(later)) {
        auto& [paid, discount] = undone[line[cashtra::tradeno]];
        paid += line[cashtra::tpay];
        discount += line[cashtra::tdis];
    }
    for (Row& slip : slips)
        if (const auto found = undone.find(slip[outp::tradeno]); found != undone.end()) {
            const auto& [paid, discount] = found->second;
            slip.set(outp::moneypay, slip[outp::moneypay] - (paid - discount));
            slip.set(outp::discount, slip[outp::discount] - discount);
        }
    return slips;
}

/// The returns as negative documents: an open one, or one offset after the cut-off, owes its whole total back; one
/// offset by then owes nothing.
WorkTable returnsAtCutOff(Session& session, const Request& request) {
    WorkTable returns = documents(session, request, outback::table);
    std::set<QString> reopened;
    const Query later = from(cashtrb::table)
                            .join(cashin::table, cashin::cashino == cashtrb::cashino)
                            .select({cashtrb::tradeno})
                            .where(laterWriteOff(request) && cashtrb::cashmark == true);
    for (const Row& line : session.store.fetch(later))
        reopened.insert(line[cashtrb::tradeno]);
    for (Row& back : returns) {
        const bool offset = back[outback::paymark] == 2 && !reopened.contains(back[outp::tradeno]);
        const Decimal total = back[outp::tamount];
        back.set(outp::discount, Decimal()).set(outp::moneypay, offset ? -total : Decimal()).set(outp::tamount, -total);
    }
    return returns;
}

/// Slips and returns by number, a slip before a return of the same number.
std::vector<const Row*> inNumberOrder(const WorkTable& slips, const WorkTable& returns) {
    std::vector<std::pair<QString, const Row*>> walk;
    walk.reserve(size_t(slips.size() + returns.size()));
    for (const WorkTable* documents : {&slips, &returns})
        for (const Row& document : *documents)
            walk.emplace_back(document[outp::tradeno], &document);
    // Each number is read once, and the file mostly holds them in order already.
    const auto before = [](const auto& a, const auto& b) { return big5::compare(a.first, b.first) < 0; };
    if (!std::ranges::is_sorted(walk, before))
        std::ranges::stable_sort(walk, before);
    std::vector<const Row*> ordered;
    ordered.reserve(walk.size());
    for (const auto& [number, document] : walk)
        ordered.push_back(document);
    return ordered;
}

WorkTable agingOf(Session& session, const Request& request) {
    const WorkTable slips = slipsAtCutOff(session, request);
    const WorkTable returns = request.withReturns ? returnsAtCutOff(session, request) : WorkTable(slips.shape());
    const int count = request.detail ? 5 : 7;
    std::vector<ColumnDef> columns(std::begin(amounts), std::end(amounts));
    columns.insert(columns.end(), {totamo, ctmno, recpno, tradedate, days});
    WorkTable rows(columns);
    // A detail row is an invoice; slips without one are a row per customer. A totals row is a customer.
    QHash<std::pair<QString, QString>, int> index;
    for (const Row* document : inNumberOrder(slips, returns)) {
        const QString invoice = (*document)[outp::recpno];
        const QString customer = (*document)[outp::ctmno];
        const auto key = request.detail ? std::pair(invoice, invoice.isEmpty() ? customer : QString())
                                        : std::pair(customer, QString());
        const int age = (*document)[outp::tradedate].daysTo(request.cutOff);
        auto at = index.constFind(key);
        if (at == index.constEnd()) {
            at = index.insert(key, rows.size());
            rows.append()
                .set(ctmno, customer)
                .set(recpno, invoice)
                .set(tradedate, (*document)[outp::tradedate])
                .set(days, age);
        }
        Row& row = rows[at.value()];
        const Decimal unpaid = (*document)[outp::tamount] - (*document)[outp::moneypay] - (*document)[outp::discount];
        const Column<Decimal>& bucket = amounts[bucketOf(age, request.first, request.step, count) - 1];
        const bool adds = !request.detail || request.addsInvoice;
        row.set(bucket, ((adds ? row[bucket] : Decimal()) + unpaid).rounded(stored));
    }
    for (Row& row : rows) {
        Decimal total;
        for (int bucket = 0; bucket < count; ++bucket)
            total += row[amounts[bucket]];
        row.set(totamo, total);
    }
    rows.removeIf([](const Row& row) { return row[totamo].isZero(); });
    rows.sort({request.detail && !request.byCustomer ? ColumnDef(tradedate) : ColumnDef(ctmno)});
    return rows;
}

Report aging(Session& session, const Criteria& criteria) {
    const Request request{.cutOff = criteria[cutOff],
                          .firstCustomer = criteria[ctm::ctmno],
                          .lastCustomer = criteria.end(ctm::ctmno),
                          .firstSalesperson = criteria[outp::salesno],
                          .lastSalesperson = criteria.end(outp::salesno),
                          .customers = criteria.codes(ctm::ctmno),
                          .first = criteria[firstDays],
                          .step = criteria[interval],
                          .detail = criteria[layoutKind] == detail,
                          .addsInvoice = criteria[addsInvoice],
                          .withReturns = criteria[withReturns],
                          .byCustomer = criteria[order] == byCustomer};
    std::map<QString, Value> variables = decimalsOf(session);
    variables.merge(std::map<QString, Value>{{"dEdate", request.cutOff},
                                             {"nBday", request.first},
                                             {"nSection", request.step},
                                             {"nRate", criteria[yearlyRate]},
                                             {"nPtype", criteria[order]},
                                             {"nKtype", criteria[layoutKind]},
                                             {"lAddrecp", request.addsInvoice},
                                             {"lBmark", request.withReturns},
                                             {"cBctmno", request.firstCustomer},
                                             {"cEctmno", request.lastCustomer},
                                             {"cBsalesno", request.firstSalesperson},
                                             {"cEsalesno", request.lastSalesperson}});
    return {.rows = agingOf(session, request), .variables = std::move(variables)};
}

ReportKind agingReport() {
    const auto isDetail = [](Entry& at) { return at.row[layoutKind] == detail; };
    return {
        .caption = "應收帳齡分析表",
        .criteria = rows({
            {range(
                key(ctm::ctmno, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {field(cutOff, "計算終止日").initially([](Session& session) { return Value(session.today()); })},
            {beside({field(firstDays, "起始天數").initially(30), field(interval, "間隔天數").initially(30)})},
            {field(yearlyRate, "年利率％").decimals(4)},
            {options(order, "資料排列", {"依銷貨日期", "依客戶代號"}).initially(bySalesDate)},
            {beside({options(layoutKind, "報表類型", {"明細表", "總計表"}).initially(detail),
                     check(addsInvoice, "發票加總").initially(true).shownIf(isDetail)})},
            {check(withReturns, "加入退貨")},
            {masterdata::customerList(ctm::ctmno)},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                return QString(criteria[layoutKind] == totals ? "rpoutday1" : "rpoutday");
            },
        .run = aging,
        .whenEmpty = {BoxKind::information, "無此期間資料"},
    };
}

} // namespace

void registerAging(FormRegistry& forms) {
    forms.add("poutday", agingReport);
}

} // namespace qnvex::accounts
