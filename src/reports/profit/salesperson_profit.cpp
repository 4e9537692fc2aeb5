#include "reports/profit/salesperson_profit.h"

#include "core/calendar/accounts_month.h"
#include "core/calendar/calendar.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/values/text.h"
#include "reports/shared/profit.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/kinds/kinds.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto ranking = integerColumn("ranking");
constexpr auto dateKind = integerColumn("datekind");
constexpr auto withCost = integerColumn("costshown");
constexpr auto grouping = integerColumn("grouping");
/// The month of a row as a number of six digits, with the full year, by which the months are put in order.
constexpr auto monthOrder = integerColumn("monthorder");
/// How the page heads a row's month.
constexpr auto monthHead = textColumn("monthhead", 10);
/// Of a row of totals: its profit.
constexpr auto profit = asTotal(numberColumn("amount", 14, 4));

enum DateKind { bySalesDate = 1, byPaidDate, byAccountsMonth };
enum Grouping { perSalesperson = 1, perMonth };

const QString returnsNote = "*此報表有含銷貨退回單資料";

/// The columns of a slip or a return that conditions and rows name. A return counts on its paid date whatever it has
/// offset; a slip only once it is settled in full.
struct SlipSide {
    ColumnDef salesno, deptno, caseno, monthsec, paydate;
    bool paidInFull;
};
const SlipSide ofSales{outp::salesno, outp::deptno, outp::caseno, outp::monthsec, outp::paydate, true};
const SlipSide ofReturns{outback::salesno,  outback::deptno,  outback::caseno,
                         outback::monthsec, outback::paydate, false};

/// The lines of the period by their own date, by the paid date of their slip or by its accounts month. By their own
/// date out of its index's reach where `inFileOrder`.
Condition inPeriod(const Criteria& criteria, int kind, const ColumnDef& lineDate, const SlipSide& slip,
                   bool inFileOrder = false) {
    switch (kind) {
    case byPaidDate:
        return criteria.between(outp::tradedate, slip.paydate) && (slip.paidInFull ? settledInFull() : Condition());
    case byAccountsMonth:
        return criteria.range(outp::monthsec, slip.monthsec);
    default:
        return criteria.between(outp::tradedate, reached(lineDate, inFileOrder));
    }
}

Field periodKind(const QStringList& captions) {
    return options(dateKind, "查詢方式", captions);
}

Field rankingOptions() {
    return options(ranking, "資料排名", {"依銷售利潤", "依毛利率"});
}

ProfitOrder orderOf(const Criteria& criteria) {
    return criteria[ranking] == 2 ? ProfitOrder::byMargin : ProfitOrder::byProfit;
}

std::map<QString, Value> totalsOf(const ProfitTotals& totals) {
    return {{"nTotsale", totals.sales}, {"nTotcost", totals.cost}, {"nTotprofit", totals.profit}};
}

// Per customer, for one salesperson.

Report customerProfit(Session& session, const Criteria& criteria) {
    const QString salesperson = criteria[outp::salesno];
    if (salesperson.trimmed().isEmpty())
        throw Refusal("業務代號未輸入", BoxKind::stop);
    const int kind = criteria[dateKind];
    // A year of a salesperson's lines is most of the file's: it is read in the file's order, in stretches at once.
    const auto inFileOrder = [&](const TableDef& lines, const ColumnDef& date) {
        return kind == bySalesDate && coversMuchOf(session, criteria, outp::tradedate, lines, date);
    };
    const auto wanted = [&](const ColumnDef& date, const ColumnDef& customer, const ColumnDef& dtgno,
                            const SlipSide& slip, bool fileOrder) {
        return inPeriod(criteria, kind, date, slip, fileOrder) &&
               criteria.range(customer, reached(customer, fileOrder)) && criteria.listed(customer) &&
               criteria.equals(outp::salesno, slip.salesno) && criteria.equals(outp::deptno, slip.deptno) &&
               inGroups(session, dtgno);
    };
    const bool salesInFileOrder = inFileOrder(opitem::table, opitem::tradedate);
    ProfitQuery query{
        .sales = {.wanted = wanted(opitem::tradedate, opitem::ctmno, opitem::dtgno, ofSales, salesInFileOrder),
                  .slip = {{outp::salesno}},
                  .order = {opitem::ctmno},
                  .needs = {opitem::ctmno, outp::salesno},
                  .anyOrder = true,
                  .wholeFile = salesInFileOrder},
        .returnCosting = {.atGoodsCost = true}};
    if (netsReturns(session.settings))
        query.returns = LineQuery{.wanted = wanted(obitem::tradedate, obitem::ctmno, obitem::dtgno, ofReturns,
                                                   inFileOrder(obitem::table, obitem::tradedate)),
                                  .slip = {{outback::salesno}},
                                  .order = {obitem::ctmno},
                                  .needs = {obitem::ctmno, outback::salesno},
                                  .anyOrder = true};
    query = withRoomForPercentages(std::move(query));
    query.totalsAsPrinted = true;
    WorkTable totals = profitTotals(session, criteria, query, {opitem::ctmno});
    const ProfitTotals sum = putPercentages(totals, session.decimals().amount);
    rankByProfit(totals, orderOf(criteria));
    std::map<QString, Value> variables = totalsOf(sum);
    variables["cSalesno"] = salesperson;
    variables["cSalesname"] = session.store.firstOrBlank(from(sales::table).where(sales::salesno == salesperson))
                                  .value(sales::salesname.name);
    variables["cRetcost"] = returnCostNote(session, query);
    return {.rows = std::move(totals), .variables = std::move(variables)};
}

ReportKind customerProfitReport() {
    return {
        .caption = "業務客戶別利潤統計表",
        .criteria = rows({
            {dataGroupBox()},
            {masterdata::customerRange(opitem::ctmno)},
            {range(outp::tradedate, "查詢期間 從")},
            {key(outp::salesno, "業務代號", refer::salesperson)},
            {key(outp::deptno, "部門代號", refer::department)},
            {rankingOptions()},
            {periodKind({"銷貨日", "收款日"})},
            {historyBox("參考歷史銷貨")},
            {masterdata::customerList(opitem::ctmno)},
            {label(returnsNote)},
        }),
        .layout = "rpsaltotc",
        .run = customerProfit,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

// Per salesperson, or per month and salesperson.

/// The month of a date as yymm, the year in the era of the date style.
QString monthCode(Date date, DateStyle style) {
    return date.isEmpty() ? QString() : zeroFilled((yearOf(date, style) % 100) * 100 + date.month(), 4);
}

int monthNumber(Date date) {
    return date.isEmpty() ? 0 : date.year() * 100 + date.month();
}

/// Each row's month: of its own date, of its slip's paid date, or its slip's accounts month as stored. A calendar
/// month is headed as every report heads one; an accounts month by its code.
void putMonths(Session& session, WorkTable& lines, int kind) {
    const DateStyle style = session.dateStyle();
    for (Row& line : lines) {
        if (kind == byAccountsMonth) {
            line.set(monthOrder, monthNumber(startOfAccountsMonth(line[outp::monthsec], style)));
            line.set(monthHead, line[outp::monthsec]);
            continue;
        }
        const Date date = kind == byPaidDate ? line[outp::paydate] : line[opitem::tradedate];
        line.set(outp::monthsec, monthCode(date, style));
        line.set(monthOrder, monthNumber(date));
        line.set(monthHead, monthHeading(date, style));
    }
}

Condition ofProject(const Criteria& criteria, const ColumnDef& caseno) {
    if (criteria[outp::caseno].trimmed().startsWith(u'!'))
        return Term(caseno) == "";
    return criteria.equals(outp::caseno, caseno);
}

/// Read in the file's order, the lines by their own date in stretches at once where the period covers much of them, as
/// the profit reports read them.
LineQuery salespersonLines(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& date,
                           const ColumnDef& dtgno, const SlipSide& slip) {
    const int kind = criteria[dateKind];
    const bool inFileOrder = kind == bySalesDate && coversMuchOf(session, criteria, outp::tradedate, lines, date);
    return {.wanted = inPeriod(criteria, kind, date, slip, inFileOrder) &&
                      codeRange(session, criteria, outp::salesno, slip.salesno, inFileOrder) &&
                      criteria.equals(outp::deptno, slip.deptno) && ofProject(criteria, slip.caseno) &&
                      inGroups(session, dtgno),
            .slip = {{slip.salesno}, {slip.monthsec}, {slip.paydate}},
            .order = {slip.salesno},
            // By month, the day that a line counts in and the month that is put in its place.
            .needs = criteria[grouping] == perMonth
                         ? std::vector<ColumnDef>{slip.salesno, slip.monthsec, kind == byPaidDate ? slip.paydate : date}
                         : std::vector<ColumnDef>{slip.salesno},
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

/// What a line counts in the month of: its own date, its slip's paid date or its slip's accounts month.
ColumnDef dayOf(int kind) {
    switch (kind) {
    case byPaidDate:
        return outp::paydate;
    case byAccountsMonth:
        return outp::monthsec;
    default:
        return opitem::tradedate;
    }
}

Report salespersonProfit(Session& session, const Criteria& criteria) {
    ProfitQuery query{.sales =
                          salespersonLines(session, criteria, opitem::table, opitem::tradedate, opitem::dtgno, ofSales),
                      .returnCosting = {.atGoodsCost = true},
                      .totalsAsPrinted = true};
    if (netsReturns(session.settings))
        query.returns = salespersonLines(session, criteria, obitem::table, obitem::tradedate, obitem::dtgno, ofReturns);
    const bool monthly = criteria[grouping] == perMonth;
    const std::vector<ColumnDef> sums{opitem::saleprice, opitem::saleprice2};
    WorkTable totals;
    if (monthly) {
        // Each salesperson's days, or accounts months, which the months are added up of.
        const int kind = criteria[dateKind];
        WorkTable days =
            profitTotals(session, criteria, query, {outp::salesno, dayOf(kind)}).widened({monthOrder, monthHead});
        putMonths(session, days, kind);
        totals = days.totals({monthOrder, outp::monthsec, outp::salesno}, sums);
    } else {
        totals = profitTotals(session, criteria, query, {outp::salesno});
    }
    totals = totals.widened({profit});
    const ProfitTotals sum = putPercentages(totals, session.decimals().amount);
    for (Row& row : totals)
        row.set(profit, row[opitem::saleprice] - row[opitem::saleprice2]);
    if (!monthly)
        rankByProfit(totals, orderOf(criteria));
    else if (orderOf(criteria) == ProfitOrder::byMargin)
        totals.sort({monthOrder, outp::monthsec, descending(opitem::pqty1)});
    else
        totals.sort({monthOrder, outp::monthsec, descending(profit)});
    std::map<QString, Value> variables = totalsOf(sum);
    variables["cRetcost"] = returnCostNote(session, query);
    return {.rows = std::move(totals), .variables = std::move(variables)};
}

QString salespersonLayout(Session&, const Criteria& criteria) {
    const bool shown = criteria[withCost] != 2;
    if (criteria[grouping] == perMonth)
        return shown ? "rpsaltot3" : "rpsaltot4";
    return shown ? "rpsaltot1" : "rpsaltot2";
}

ReportKind salespersonProfitReport(Session& session) {
    const auto byDates = [](Entry& at) { return at.form.get(dateKind) != byAccountsMonth; };
    const auto byMonths = [](Entry& at) { return at.form.get(dateKind) == byAccountsMonth; };
    Range period = range(outp::tradedate, "查詢期間 從");
    period.from = std::move(period.from).shownIf(byDates);
    period.to = std::move(period.to).shownIf(byDates);
    Range months = monthRange(outp::monthsec, "帳款月份 從");
    months.from.firstValue = {};
    months.from = std::move(months.from).shownIf(byMonths);
    months.to = std::move(months.to).shownIf(byMonths);
    const bool projectIsNumber = trade::kinds::salesSlip().projectIsNumber(session.settings);
    Field project = key(outp::caseno, "專案代號", refer::project)
                        .acceptsUnknown([](Entry& at) { return at.form.get(outp::caseno).trimmed() == "!"; })
                        .tip("空白表全部")
                        .enabledIf(!projectIsNumber);
    return {
        .caption = "業務銷售利潤統計表",
        .criteria = rows({
            {beside({key(outp::deptno, "部門代號", refer::department), dataGroupBox()})},
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {period},
            {months},
            {rankingOptions()},
            {options(withCost, "報表格式", {"顯示成本", "不顯示成本"})},
            {periodKind({"銷貨日", "收款日", "帳款月份"})},
            {beside({project, label("!表排除專案/空白表全部")})},
            {options(grouping, "統計方式", {"依業務", "依月份+業務"})},
            {historyBox("參考歷史銷貨")},
            {label(returnsNote)},
        }),
        .layout = salespersonLayout,
        .run = salespersonProfit,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
        .standsAlone = true,
    };
}

} // namespace

void registerSalespersonProfit(FormRegistry& forms) {
    forms.add("psaltotc", customerProfitReport);
    forms.add("psaltot1", salespersonProfitReport);
}

} // namespace qnvex::reports
