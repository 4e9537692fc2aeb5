// Salespersons ranked by the sales of their slips, and the customer orders that each took.

#include "core/settings/printing.h"
#include "masterdata/references.h"
#include "reports/rankings/rankings.h"
#include "reports/shared/ranking.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "trade/amounts/analysis.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

/// 1 by the date of sale, 2 by the day that a slip settled in full.
constexpr auto dateBasis = integerColumn("ptype");
// Stands for the first choice of the options in salespersonReport, which is also the one it opens
// with.
constexpr int bySaleDate = 1;
constexpr auto withoutAllowances = logicalColumn("nodiscount");
// Not read from the slips: it is added to the rows and holds the amount by which they are ranked.
constexpr auto figure = numberColumn("saleprice", 14, 4);

Condition ofPeriod(const Criteria& criteria) {
    // Both branches take the dates entered under `outp::tradedate`; the second holds them against
    // the day of payment and drops slips not settled in full. A slip sold in March and settled in
    // April counts for March by the first and for April by the second. Any choice other than 1
    // falls to the second.
    if (criteria[dateBasis] == bySaleDate)
        return criteria.between(outp::tradedate);
    return criteria.between(outp::tradedate, outp::paydate) && settledInFull();
}

// Works from sales slips alone: returns are not deducted even when `statisticsDeductReturns` is
// on, unlike in departmentRanking. Each slip gets its figure first, then the figures are totalled
// by salesperson and ranked.
Report salespersonRanking(Session& session, const Criteria& criteria) {
    WorkTable slips =
        salesSlips(session, criteria,
                   {.wanted = criteria.range(outp::salesno) && ofPeriod(criteria) && inGroups(session, outp::dtgno),
                    .order = {outp::salesno},
                    .columns = {outp::salesno, outp::tradeno, outp::tradedate, outp::paydate, outp::ctmno,
                                outp::tamount, outp::discount, outp::taxmark, outp::exrate},
                    .withOpening = true})
            .widened({figure});
    const int decimals = session.decimals().amount;
    for (Row& slip : slips) {
        // Must come before the figure, which is worked out from `tamount`. A total of 1000 with a
        // discount of 50 counts as 950 when the box is ticked and as 1000 when it is not.
        if (criteria[withoutAllowances])
            slip.set(outp::tamount, slip[outp::tamount] - slip[outp::discount]);
        // The tax type is taken from each slip, so slips of different types can be added together
        // afterwards. This needs `taxmark` among the columns read above.
        slip.set(figure,
                 trade::salesFigure(
                     {.total = slip[outp::tamount], .rate = slip[outp::exrate], .taxType = trade::taxTypeOf(slip)},
                     decimals));
    }
    return rankingReport(ranked(slips.totals({outp::salesno}, {figure}), figure, criteria), criteria, decimals);
}

ReportKind salespersonReport() {
    return {
        .caption = "業務業績排名列印",
        .criteria = rows({
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {range(outp::tradedate, "查詢期間 從")},
            {topRanksBox()},
            {chartOptions()},
            {options(dateBasis, "查詢方式", {"銷貨日", "收款日"}).initially(Value(bySaleDate))},
            {check(withoutAllowances, "排除折讓")},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
            {label("*此報表不含銷貨退回單資料")},
        }),
        .layout = listOrChart("rpsaltot", "rpsaltoo"),
        .run = salespersonRanking,
        .whenEmpty = {BoxKind::stop, refusals::nothingFound},
    };
}

Report ordersTaken(Session& session, const Criteria& criteria) {
    // Left joins keep an order whose customer or salesperson is not on file; it prints without the
    // name, where an inner join would lose it from the report.
    const Query orders =
        from(salc::table)
            .leftJoin(ctm::table, ctm::ctmno == salc::ctmno)
            .leftJoin(sales::table, sales::salesno == salc::salesno)
            .alsoSelect({ctm::ctmname, sales::salesname})
            .where(criteria.range(salc::salesno) && criteria.between(salc::datadate) && inGroups(session, salc::dtgno))
            .orderBy({salc::salesno, salc::datadate, salc::salcno});
    // The amounts are not rounded here; the number of decimals goes to the layout as a variable.
    return {.rows = session.store.fetch(criteria.narrowed(orders, {})),
            .variables = {{"cAmodec", session.decimals().amount}}};
}

ReportKind ordersReport() {
    return {
        .caption = "業務訂單業績表",
        .criteria = rows({
            {range(salc::salesno, "業務代號 從", refer::salesperson)},
            {range(salc::datadate, "下單期間 從")},
            {dataGroupBox()},
        }),
        .layout = "rpssales",
        .run = ordersTaken,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

/// Each slip of the period as the rankings count it, negative for a return, with its department.
WorkTable departmentSlips(Session& session, const Criteria& criteria, bool returns) {
    // The choices are looked up under the `outp` columns for both kinds of slip, since the form
    // has just those boxes, and are applied to the columns passed in.
    const auto chosen = [&](const ColumnDef& date, const ColumnDef& deptno, const ColumnDef& group) {
        return criteria.between(outp::tradedate, date) && criteria.range(outp::deptno, deptno) &&
               inGroups(session, group);
    };
    WorkTable slips =
        returns ? returnSlips(session, criteria,
                              {.wanted = chosen(outback::tradedate, outback::deptno, outback::dtgno),
                               .columns = {outback::deptno, outback::amount, outback::tamount, outback::taxmark,
                                           outback::exrate}})
                : salesSlips(session, criteria,
                             {.wanted = chosen(outp::tradedate, outp::deptno, outp::dtgno),
                              .columns = {outp::deptno, outp::amount, outp::tamount, outp::taxmark, outp::exrate}});
    const trade::AnalysisTax tax = trade::AnalysisTax::ofSlips(session.settings);
    const int decimals = session.decimals().amount;
    // Sales and returns come from different tables, so both are copied into this one shape of
    // department and figure, which lets departmentRanking append one to the other.
    WorkTable counted({outp::deptno, figure});
    for (const Row& slip : slips) {
        Row& row = counted.append();
        // Copied by name, which works for a return as long as `outback` names its department
        // column as `outp` does.
        row.setValue(outp::deptno.name, slip.value(outp::deptno.name));
        row.set(figure, rankedSlipAmount(slip, returns, tax, decimals));
    }
    return counted;
}

/// The departments by their sales of the period, less their returns where the statistics deduct them.
Report departmentRanking(Session& session, const Criteria& criteria) {
    // Sales of 5000 and returns of 800 rank a department at 4200 when returns are deducted. One
    // that had nothing but returns then appears too, with a negative figure; without the deduction
    // it is missing from the totals.
    WorkTable slips = departmentSlips(session, criteria, false);
    if (session.settings[setting::statisticsDeductReturns])
        slips.append(departmentSlips(session, criteria, true));
    const int decimals = session.decimals().amount;
    return rankingReport(ranked(slips.totals({outp::deptno}, {figure}), figure, criteria), criteria, decimals);
}

/// 柱狀圖 among the chart types.
constexpr int columnChart = 5;

ReportKind departmentReport() {
    // A blank start takes the slips of no department too; a chart is what the bar is for.
    Range departments = range(outp::deptno, "部門代號 從", refer::department);
    departments.from.firstValue = {};
    return {
        .caption = "部門業績排名圖表",
        .criteria = rows({
            {departments},
            {range(outp::tradedate, "查詢期間 從")},
            {topRanksBox()},
            {chartOptions().initially(Value(columnChart))},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = listOrChart("rpdeptot", "rpdeptoo"),
        .run = departmentRanking,
        .whenEmpty = {BoxKind::stop, refusals::nothingFound},
    };
}

} // namespace

void registerSalespersonReports(FormRegistry& forms) {
    forms.add("pdeptot", departmentReport);
    forms.add("psaltot", salespersonReport);
    forms.add("pssales", ordersReport);
}

} // namespace qnvex::reports
