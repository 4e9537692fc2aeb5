/*
 * Totals a period's sales by delivery person and lists the persons ranked by profit or by margin.
 * The steps build on each other: deliveryProfit has the lines added up per person, takes the grand
 * sums while the percentages are put in, has the rows ordered, and only then copies them through
 * ranked, which numbers them as they stand.
 */
#include "masterdata/shared/choosers.h"
#include "reports/deliveries/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {
namespace {

constexpr auto ranking = integerColumn("ranking");

/// The totals with what the layout and an export read: the sales amount in `gamount`, which a line's own column would
/// not hold, and the rank in `line_no`.
WorkTable ranked(const WorkTable& totals) {
    std::vector<ColumnDef> columns = totals.shape()->columns();
    // A column that the totals already hold is kept once, at the larger of the two widths, rather
    // than added a second time.
    for (const ColumnDef& wanted : {ColumnDef(asTotal(opitem::gamount)), ColumnDef(opitem::line_no)}) {
        const auto held = std::ranges::find(columns, wanted.name, &ColumnDef::name);
        if (held == columns.end())
            columns.push_back(wanted);
        else
            held->width = std::max(held->width, wanted.width);
    }
    WorkTable ranked(std::move(columns));
    // Counts rows in the order they come, so the totals must be sorted before: three persons get
    // 1, 2 and 3, and equal profits still get different numbers.
    int rank = 0;
    for (const Row& person : totals)
        ranked.append(person).set(opitem::gamount, person[opitem::saleprice]).set(opitem::line_no, ++rank);
    return ranked;
}

Report deliveryProfit(Session& session, const Criteria& criteria) {
    // One answer decides both whether the date test may use an index and whether the lines are
    // read in the file's order, so the two have to be given the same flag.
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, opitem::table, opitem::tradedate);
    // The percentages, the amount and the rank are put in for each total.
    const ProfitQuery query = withRoomForPercentages(
        {.sales = {.wanted = criteria.between(outp::tradedate, reached(opitem::tradedate, inFileOrder)) &&
                             criteria.range(outp::sender, outp::sender) && inGroups(session, opitem::dtgno),
                   .slip = {{outp::sender}},
                   .order = {outp::sender},
                   .needs = {outp::sender},
                   .anyOrder = true,
                   .wholeFile = inFileOrder},
         .totalsAsPrinted = true},
        {opitem::gamount, opitem::line_no});
    WorkTable totals = profitTotals(session, criteria, query, {outp::sender});
    const ProfitTotals sum = putPercentages(totals, session.decimals().amount);
    // The second option ranks by margin; any other value falls back to profit.
    rankByProfit(totals, criteria[ranking] == 2 ? ProfitOrder::byMargin : ProfitOrder::byProfit, true);
    return {.rows = ranked(totals),
            .variables = {{"nTotamo", sum.sales}, {"nTotcost", sum.cost}, {"nTotprof", sum.profit}}};
}

ReportKind deliveryProfitReport() {
    Range period = range(outp::tradedate, "銷售期間 從", Prefill::today);
    return {
        .caption = "送貨人員銷售利潤統計表",
        .criteria = rows({
            {dataGroupBox()},
            {senderRange()},
            {period},
            {options(ranking, "資料排名", {"依銷售利潤", "依毛利率"})},
            {historyBox("參考歷史銷貨")},
        }),
        .layout = "rpsendtot",
        .run = deliveryProfit,
    };
}

} // namespace

void registerDeliveryProfit(FormRegistry& forms) {
    forms.add("ptotsend", deliveryProfitReport);
}

} // namespace qnvex::reports
