// What each salesperson sold of a period: per goods item, per customer category, and sales against returns. Returns
// are netted in as the salespeople's profit report nets them, and costed as the goods profit analysis costs them, so
// that a period has one profit over the goods and over the salespeople.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/profit/profit_reports.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto profit = asTotal(numberColumn("amount", 14, 4));
constexpr auto customerKind = textColumn("ctmkname", 20);

/// Of the lines of sales, or of returns: their table, date, data group and goods, and their slip's salesperson and
/// department.
struct LineSide {
    const TableDef& lines;
    ColumnDef date, dtgno, goodno, salesno, deptno;
};
const LineSide sales{opitem::table, opitem::tradedate, opitem::dtgno, opitem::goodno, outp::salesno, outp::deptno};
const LineSide returns{obitem::table,  obitem::tradedate, obitem::dtgno,
                       obitem::goodno, outback::salesno,  outback::deptno};

/// Narrowed by a goods range on the form that has one. A period that covers much of the lines' days is read in the
/// file's order, in stretches at once, as the profit reports read it.
LineQuery linesOf(Session& session, const Criteria& criteria, const LineSide& side, const std::vector<ColumnDef>& needs,
                  bool ofGoods) {
    std::vector<ColumnDef> needed{side.salesno};
    needed.insert(needed.end(), needs.begin(), needs.end());
    const ColumnDef salesno = side.salesno;
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, side.lines, side.date);
    return {.wanted = criteria.between(outp::tradedate, reached(side.date, inFileOrder)) &&
                      codeRange(session, criteria, outp::salesno, side.salesno, inFileOrder) &&
                      criteria.equals(outp::deptno, side.deptno) &&
                      (ofGoods ? criteria.range(opitem::goodno, reached(side.goodno, inFileOrder)) : Condition()) &&
                      inGroups(session, side.dtgno),
            .slip = {{salesno}},
            .needs = needed,
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

ProfitQuery salesOf(Session& session, const Criteria& criteria, const std::vector<ColumnDef>& needs, bool netted,
                    bool ofGoods = false) {
    ProfitQuery query{.sales = linesOf(session, criteria, sales, needs, ofGoods),
                      .returnCosting = {.zeroAtGoodsCost = true}};
    if (netted)
        query.returns = linesOf(session, criteria, returns, needs, ofGoods);
    return query;
}

void putProfits(WorkTable& totals, int decimals) {
    putPercentages(totals, decimals, {profit});
    const int sales = totals.shape()->indexOf(opitem::saleprice.name);
    const int cost = totals.shape()->indexOf(opitem::saleprice2.name);
    const int at = totals.shape()->indexOf(profit.name);
    inPartsAtOnce(size_t(totals.size()), [&](size_t, size_t begin, size_t end) {
        for (size_t place = begin; place < end; ++place) {
            Row& row = totals[int(place)];
            row.setAt(at, row.at(sales).toDecimal() - row.at(cost).toDecimal());
        }
    });
}

/// Each total's margin and profit, which need nothing of the other totals. Totals of no lines are widened for them.
void putMargins(WorkTable& totals) {
    std::vector<ColumnDef> added;
    for (const ColumnDef& column : {ColumnDef(opitem::pqty1), ColumnDef(profit)})
        if (totals.shape()->find(column.name) < 0)
            added.push_back(column);
    if (!added.empty())
        totals = std::move(totals).widened(added);
    const int sales = totals.shape()->indexOf(opitem::saleprice.name);
    const int cost = totals.shape()->indexOf(opitem::saleprice2.name);
    const int marginAt = totals.shape()->indexOf(opitem::pqty1.name);
    const int at = totals.shape()->indexOf(profit.name);
    inPartsAtOnce(size_t(totals.size()), [&](size_t, size_t begin, size_t end) {
        for (size_t place = begin; place < end; ++place) {
            Row& row = totals[int(place)];
            const Decimal sold = row.at(sales).toDecimal();
            const Decimal made = sold - row.at(cost).toDecimal();
            row.setAt(marginAt, percentOf(made, sold).rounded(3));
            row.setAt(at, made);
        }
    });
}

/// A year's goods of every salesperson are some 400,000 totals: where the store adds them up, they come to the pages a
/// run of salespeople at a time.
Report goodsPerSalesperson(Session& session, const Criteria& criteria) {
    ProfitQuery query = withRoomForPercentages(
        salesOf(session, criteria, {opitem::goodno}, netsReturns(session.settings), true), {profit});
    query.totalsAsPrinted = true;
    const std::vector<ColumnDef> keys{outp::salesno, opitem::goodno};
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice, opitem::saleprice2};
    std::map<QString, Value> variables{{"cRetcost", returnCostNote(session, query)}};
    if (auto stream = profitTotalStream(session, criteria, query, keys, sums, query, putMargins))
        return {.variables = std::move(variables), .stream = std::move(stream)};
    WorkTable totals = profitTotals(session, criteria, query, keys, sums);
    putMargins(totals);
    return {.rows = std::move(totals), .variables = std::move(variables)};
}

/// By the kind that each customer has now, blank for a customer not on file or of none.
Report customerKindsPerSalesperson(Session& session, const Criteria& criteria) {
    std::map<QString, QString> kinds;
    session.store.forEach(from(ctm::table).select({ctm::ctmno, ctm::ctmkname}), [&](const Row& customer) {
        kinds.try_emplace(customer[ctm::ctmno], customer[ctm::ctmkname]);
    });
    // The percentages and the profit are put in for each customer kind's total.
    ProfitQuery query =
        withRoomForPercentages(salesOf(session, criteria, {opitem::ctmno}, netsReturns(session.settings)), {profit});
    query.totalsAsPrinted = true;
    WorkTable lines = profitTotals(session, criteria, query, {outp::salesno, opitem::ctmno}).widened({customerKind});
    for (Row& line : lines)
        if (const auto found = kinds.find(line[opitem::ctmno]); found != kinds.end())
            line.set(customerKind, found->second);
    WorkTable totals = lines.totals({outp::salesno, customerKind}, {opitem::saleprice, opitem::saleprice2});
    putProfits(totals, session.decimals().amount);
    return {.rows = std::move(totals), .variables = {{"cRetcost", returnCostNote(session, query)}}};
}

const auto returnsSales = asTotal(numberColumn("bprice", 14, 4));
const auto returnsCost = asTotal(numberColumn("bprice2", 14, 4));
const auto netSales = asTotal(numberColumn("nprice", 14, 4));
const auto netCost = asTotal(numberColumn("nprice2", 14, 4));

/// The sales, the returns as what netting them in takes off, and what is left. The sales lines are read once: what
/// netting takes off is the returns' own totals, which the net adds to the sales'.
Report salesAgainstReturns(Session& session, const Criteria& criteria) {
    const std::vector<ColumnDef> keys{outp::salesno};
    // The rows are the report's own, of each salesperson's figures.
    ProfitQuery sales = salesOf(session, criteria, {}, false), netted = salesOf(session, criteria, {}, true);
    sales.ownRows = netted.ownRows = true;
    const WorkTable sold = profitTotals(session, criteria, sales, keys);
    const WorkTable returned = returnTotals(session, criteria, netted, keys);
    // Each salesperson's sales and cost, and what the returns take off them.
    std::map<Value, std::pair<Decimal, Decimal>> ofSales, ofReturns;
    for (const auto& [totals, into] : {std::pair(&sold, &ofSales), {&returned, &ofReturns}})
        for (const Row& row : *totals)
            (*into)[row.value(outp::salesno.name)] = {row[opitem::saleprice], row[opitem::saleprice2]};
    std::map<Value, bool> salespeople;
    for (const auto* found : {&ofSales, &ofReturns})
        for (const auto& [salesperson, figures] : *found)
            salespeople[salesperson];
    WorkTable rows({outp::salesno, asTotal(opitem::saleprice), asTotal(opitem::saleprice2), returnsSales, returnsCost,
                    netSales, netCost, profit, opitem::pqty1});
    for (const auto& [salesperson, unused] : salespeople) {
        const auto& [sales, cost] = ofSales[salesperson];
        const auto& [backSales, backCost] = ofReturns[salesperson];
        Row& row = rows.append();
        row.set(outp::salesno, salesperson.toText());
        row.set(opitem::saleprice, sales);
        row.set(opitem::saleprice2, cost);
        row.set(returnsSales, -backSales);
        row.set(returnsCost, -backCost);
        row.set(netSales, sales + backSales);
        row.set(netCost, cost + backCost);
        row.set(profit, row[netSales] - row[netCost]);
        row.set(opitem::pqty1, percentOf(row[profit], row[netSales]).rounded(3));
    }
    return {.rows = std::move(rows), .variables = {{"cRetcost", returnCostNote(session, netted)}}};
}

/// The period opens at this month, as the salespeople's other reports of a period do.
std::vector<Items> criteriaOf(Items extra = {}) {
    std::vector<Items> criteria{
        {beside({key(outp::deptno, "部門代號", refer::department), dataGroupBox()})},
        {range(outp::salesno, "業務代號 從", refer::salesperson)},
        {range(outp::tradedate, "銷售期間 從", Prefill::thisMonth)},
    };
    if (!extra.empty())
        criteria.push_back(extra);
    criteria.push_back({historyBox("參考歷史銷貨")});
    return criteria;
}

} // namespace

ReportKind salespersonGoodsReport() {
    return {.caption = "業務貨品銷售分析",
            .criteria = rows(criteriaOf({masterdata::goodsRange(opitem::goodno)})),
            .layout = "rpdsalesgood",
            .run = goodsPerSalesperson,
            .whenEmpty = {BoxKind::stop, refusals::noSuchData}};
}

ReportKind salespersonCustomerKindsReport() {
    return {.caption = "業務客類別業績表",
            .criteria = rows(criteriaOf()),
            .layout = "rpctmksales",
            .run = customerKindsPerSalesperson,
            .whenEmpty = {BoxKind::stop, refusals::noSuchData}};
}

ReportKind salespersonReturnsReport() {
    return {.caption = "業務銷退貨毛利表",
            .criteria = rows(criteriaOf()),
            .layout = "rpsaledob",
            .run = salesAgainstReturns,
            .whenEmpty = {BoxKind::stop, refusals::noSuchData}};
}

} // namespace qnvex::reports
