// What each department earned in each month of a year: gross profit of its sales, returns netted in where the
// profit reports net them.

#include "core/output/gathering.h"
#include "masterdata/references.h"
#include "reports/profit/profit_reports.h"
#include "reports/shared/months.h"
#include "reports/shared/profit.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

// Profit and the year's sales are marked as totals to be added up; the margin is not, since
// percentages of different departments cannot be summed.
constexpr auto profit = asTotal(numberColumn("profit", 14, 4));
constexpr auto yearSales = asTotal(numberColumn("amount", 14, 3));
constexpr auto margin = numberColumn("pqty1", 10, 3);

/// A year is read in the file's order, where it covers much of the lines, the sales in stretches at once.
LineQuery yearOf(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& date,
                 const ColumnDef& deptno, const ColumnDef& dtgno) {
    // The year number becomes a first and last day under the session's date style. The same two
    // days weigh how much of the file is covered and narrow the lines.
    const auto [first, last] = daysOfYear(criteria[yearNumber].toInt(), session.dateStyle());
    const bool inFileOrder = coversMuchOf(session.store, lines, date, first, last);
    // The form keeps its department range under outp::deptno, and Term(deptno) puts that range to
    // the slip's own column, which for a return is outback::deptno. The slip mapping below hands
    // that column on under outp::deptno's name, so sales and returns of one department fall into
    // the same total.
    return {.wanted = between(reached(date, inFileOrder), first, last) && criteria.range(outp::deptno, Term(deptno)) &&
                      inGroups(session, dtgno),
            .slip = {{deptno, outp::deptno.name}},
            .needs = {date, deptno},
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

// Works in two steps: totals per department and day, then those days spread over the months.
// Profit goes through the spreading, while sales are summed aside for the whole year, as the
// margin is worked out for the year and not by month.
Report departmentYear(Session& session, const Criteria& criteria) {
    ProfitQuery query{.sales = yearOf(session, criteria, opitem::table, opitem::tradedate, outp::deptno, opitem::dtgno),
                      .returnCosting = {.zeroAtGoodsCost = true}};
    if (netsReturns(session.settings))
        query.returns = yearOf(session, criteria, obitem::table, obitem::tradedate, outback::deptno, obitem::dtgno);
    // Each department's days, which its months are added up of.
    WorkTable days({outp::deptno, opitem::tradedate, profit});
    std::map<QString, Decimal> sales;
    // A day's total holds sales in saleprice and cost in saleprice2. Two days of one department,
    // 1000 less 700 and 500 less 400, give day rows of 300 and 100 and a sales sum of 1500.
    for (const Row& day : profitTotals(session, criteria, query, {outp::deptno, opitem::tradedate})) {
        const QString department = day.value(outp::deptno.name).toText();
        Row& row = days.append();
        row.set(outp::deptno, department);
        row.set(opitem::tradedate, day[opitem::tradedate]);
        row.set(profit, day[opitem::saleprice] - day[opitem::saleprice2]);
        sales[department] += day[opitem::saleprice];
    }
    // The report's own department column belongs to no table, so below it is read by name.
    ColumnDef department = outp::deptno;
    department.table = {};
    std::vector<ColumnDef> columns{department};
    columns.insert(columns.end(), monthColumns.begin(), monthColumns.end());
    columns.insert(columns.end(), {yearTotal, yearSales, margin});
    WorkTable rows(columns);
    for (const Row& spread : spreadOverMonths(days, outp::deptno, monthOfDate(opitem::tradedate), profit)) {
        Row& row = rows.append(spread);
        const Decimal sold = sales[row.value(department.name).toText()];
        row.set(yearSales, sold);
        // Taken over the whole year, not as a mean of the months: 400 earned on 1500 sold gives
        // 26.667.
        row.set(margin, percentOf(row[yearTotal], sold).rounded(3));
    }
    std::map<QString, Value> variables = monthHeadings(session, criteria);
    variables.emplace("cRetcost", returnCostNote(session, query));
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

} // namespace

ReportKind departmentYearReport() {
    // A blank start takes the slips of no department too.
    Range departments = range(outp::deptno, "部門代號 從", refer::department);
    departments.from.firstValue = {};
    return {
        .caption = "部門年利潤統計表",
        .criteria = rows({
            {departments},
            {beside({yearBox("銷售年度"), label("(毛利 = 銷貨金額 - 銷貨成本)")})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpydprof",
        .run = departmentYear,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
