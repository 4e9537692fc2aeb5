#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;

constexpr auto profitOrder = integerColumn("porder");
constexpr auto slipOrder = integerColumn("psort");
/// The sums of a customer's lines, wider than a line's own.
constexpr auto salesAmount = numberColumn("saleprice", 20, 4);
constexpr auto costAmount = numberColumn("saleprice2", 20, 4);

/// Of the lines, the sales or the returns, those whose customer, date and department the criteria choose, by customer.
/// Where the lines are read in the file's order the customers' range is left to their totals, which are weighed against
/// it once each. The department range counts only with both its ends filled.
LineQuery customerLines(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& customer,
                        const ColumnDef& date, const ColumnDef& department, const ColumnDef& group) {
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date);
    Condition wanted = (inFileOrder ? Condition() : criteria.range(opitem::ctmno, Term(customer))) &&
                       criteria.listed(opitem::ctmno, Term(customer)) &&
                       criteria.between(outp::tradedate, reached(date, inFileOrder)) && inGroups(session, group);
    if (criteria.isFilled(outp::deptno) && !criteria.end(outp::deptno).trimmed().isEmpty())
        wanted &= criteria.range(outp::deptno, Term(department));
    return {.wanted = wanted, .order = {customer}, .needs = {customer}, .anyOrder = true, .wholeFile = inFileOrder};
}

Report customerProfits(Session& session, const Criteria& criteria) {
    ProfitQuery query{
        .sales = customerLines(session, criteria, opitem::table, opitem::ctmno, opitem::tradedate, outp::deptno,
                               opitem::dtgno),
        .returnCosting = {.zeroAtGoodsCost = criteria.historyTicked(), .roundedToPrice = true},
        .ownRows = true,
    };
    if (netsReturns(session.settings))
        query.returns = customerLines(session, criteria, obitem::table, obitem::ctmno, obitem::tradedate,
                                      outback::deptno, obitem::dtgno);
    WorkTable customers({opitem::ctmno, salesAmount, costAmount});
    customers.append(profitTotals(session, criteria, query, {opitem::ctmno}));
    // Each customer's totals are weighed against the range once, where each of a year's lines would be.
    customers.removeIf(
        [&](const Row& row) { return !inRange(criteria, opitem::ctmno, row.value(opitem::ctmno.name)); });
    const ProfitTotals totals = putPercentages(customers, session.decimals().amount);
    rankByProfit(customers, ProfitOrder(criteria[profitOrder]));
    return {.rows = std::move(customers),
            .variables = {{"nTotamo", totals.sales},
                          {"nTotcost", totals.cost},
                          {"nTotprof", totals.profit},
                          {"cRetcost", returnCostNote(session, query)}}};
}

Range departmentRange() {
    Range departments = range(outp::deptno, "部門代號 從", refer::department);
    departments.from.firstValue = {};
    return departments;
}

/// The sales lines of the slips that the criteria choose, each slip's row of its first line, which its amount is
/// converted by; in the file's order and in stretches at once where the period covers much of them, or `inFileOrder`.
ProfitQuery slipLines(Session& session, const Criteria& criteria, bool inFileOrder) {
    inFileOrder = inFileOrder || coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    // A line whose slip is missing has no salesperson, and never counts.
    const Condition wanted =
        slipOnFile(outp::tradeno) && criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
        criteria.range(opitem::ctmno, reached(opitem::ctmno, inFileOrder)) && criteria.listed(opitem::ctmno) &&
        codeRange(session, criteria, outp::salesno, outp::salesno, inFileOrder) && criteria.equals(outp::deptno) &&
        inGroups(session, opitem::dtgno);
    return {.sales = {.wanted = wanted,
                      .slip = {{outp::salesno}, {outp::deptno}, {outp::tamount}},
                      .order = {opitem::tradeno, opitem::pkno},
                      .needs = {opitem::ctmno, opitem::tradedate, outp::salesno, outp::deptno, outp::tamount,
                                outp::taxmark, outp::tax, opitem::saleprice},
                      .anyOrder = true,
                      .wholeFile = inFileOrder},
            .salesOfSlip = true,
            .ownRows = true};
}

/// The slips' rows of their totals, in the order that the criteria ask for.
WorkTable slipsOf(const WorkTable& totals, const std::map<QString, QString>& names, int order) {
    WorkTable slips({outp::tradeno, outp::tradedate, outp::ctmno, ctm::ctmname, outp::salesno, outp::deptno,
                     outp::taxmark, outp::amount, outp::tax, outp::tamount, opitem::cost});
    for (const Row& total : totals) {
        Row& slip = slips.append();
        slip.set(outp::tradeno, total[opitem::tradeno]);
        slip.set(outp::tradedate, total[opitem::tradedate]);
        slip.set(outp::ctmno, total[opitem::ctmno]);
        const auto name = names.find(total[opitem::ctmno]);
        slip.set(ctm::ctmname, name != names.end() ? name->second : QString());
        for (const ColumnDef& column : {ColumnDef(outp::salesno), ColumnDef(outp::deptno), ColumnDef(outp::taxmark),
                                        ColumnDef(outp::tax), ColumnDef(outp::tamount)})
            slip.setValue(column.name, total.value(column.name));
        slip.set(outp::amount, total[opitem::saleprice]);
        slip.set(opitem::cost, total[opitem::saleprice2]);
    }
    switch (order) {
    case 2:
        slips.sort({outp::tradedate, outp::tradeno});
        break;
    case 3:
        slips.sort({outp::salesno, outp::tradedate, outp::tradeno});
        break;
    default:
        slips.sort({outp::ctmno, outp::tradedate, outp::tradeno});
    }
    return slips;
}

/// One row per slip: its amount, converted as the analyses count sales, and the cost of its lines. A store that brings
/// rows dearly gives the slips by customer a run of customers at a time, each run's slips added up there: a year's
/// slips had all crossed for the first page.
Report slipProfits(Session& session, const Criteria& criteria) {
    const std::map<QString, QString> names = customerNames(session, criteria, opitem::ctmno);
    const int order = criteria[slipOrder];
    const ProfitQuery query = slipLines(session, criteria, false);
    if (order != 2 && order != 3 && !session.store.bringsRowsCheaply())
        // A slip's lines are of its customer; a run's slips are ordered within it.
        if (auto stream = profitTotalStream(session, criteria, query, {opitem::ctmno, opitem::tradeno},
                                            {opitem::saleprice2}, slipLines(session, criteria, true),
                                            [names, order](WorkTable& part) { part = slipsOf(part, names, order); }))
            return {.stream = std::move(stream)};
    return {.rows =
                slipsOf(profitTotals(session, criteria, query, {opitem::tradeno}, {opitem::saleprice2}), names, order)};
}

} // namespace

ReportKind customerProfitReport() {
    return {
        .caption = "客戶毛利總計分析表",
        .criteria = rows({
            {range(outp::tradedate, "銷售期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {departmentRange()},
            {customerList(opitem::ctmno)},
            {options(profitOrder, "排列方式", {"依銷售利潤", "依毛利率"})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpctmtotc",
        .run = customerProfits,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

ReportKind slipProfitReport() {
    return {
        .caption = "銷貨毛利統計表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {masterdata::customerRange(opitem::ctmno)},
            {key(outp::deptno, "部門代號", refer::department)},
            {customerList(opitem::ctmno)},
            {options(slipOrder, "排序方式", {"客戶+銷貨日期", "銷貨日期", "業務+銷貨日期"})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                return QString(criteria[slipOrder] == 1 ? "rpoprofit" : "rpoprofit2");
            },
        .run = slipProfits,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
