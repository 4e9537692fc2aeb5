/*
 * Builds what the rankings have in common: the two boxes on the form, the layout that the chart
 * choice leads to, the ranked rows, and the report that hands the chart type and amount decimals
 * on to the layout.
 */
#include "reports/shared/ranking.h"

#include "platform/report/chart.h"
#include "schema/tables/outp.h"

namespace qnvex::reports {

Field topRanksBox() {
    return field(topRanks, "顯示名次").width(5).initially(Value(0));
}

Field chartOptions() {
    return options(chartChoice, "圖表選擇", report::chartTypeNames() << "不列印圖表")
        .perLine(6)
        .initially(Value(noChart));
}

LayoutRule listOrChart(const QString& list, const QString& chart) {
    return
        [list, chart](Session&, const Criteria& criteria) { return criteria[chartChoice] == noChart ? list : chart; };
}

WorkTable ranked(const WorkTable& rows, const ColumnDef& by, const Criteria& criteria,
                 const std::optional<ColumnDef>& rank) {
    const int top = criteria[topRanks];
    // A negative number is caught before ranking and gives a table with the columns of `rows` and
    // no row in it.
    if (top < 0)
        return WorkTable(rows.shape());
    return rows.ranked(by, top, rank);
}

Decimal rankedSlipAmount(const Row& slip, bool isReturn, const trade::AnalysisTax& tax, int decimals) {
    const Decimal amount = trade::analysedSlipAmount({.amount = slip[outp::amount],
                                                      .total = slip[outp::tamount],
                                                      .rate = slip[outp::exrate],
                                                      .taxType = trade::taxTypeOf(slip)},
                                                     tax, decimals);
    // The sign is turned only once the amount is worked out, so a return of 100 counts as -100 and
    // takes that much off a total.
    return isReturn ? -amount : amount;
}

Report rankingReport(WorkTable rows, const Criteria& criteria, int amountDecimals) {
    return {.rows = std::move(rows), .variables = {{"nChart", criteria[chartChoice]}, {"cAmodec", amountDecimals}}};
}

} // namespace qnvex::reports
