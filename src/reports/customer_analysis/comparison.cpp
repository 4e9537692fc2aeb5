/*
 * Compares each customer's sales, cost and margin in two periods, and the growth from the first to
 * the second. The report kind supplies the criteria and names the run function, which has the
 * lines summed by customer and by the periods they lie in, then folds those sums into one row per
 * customer. The two periods differ only in the column that their ranges are entered under, so the
 * criteria rows and the query must keep using the same two columns.
 */
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;

/// The second period; the first is that of the slips' own dates.
constexpr auto secondPeriod = dateColumn("period2");

constexpr auto sales1 = asTotal(numberColumn("price", 13, 4));
constexpr auto cost1 = asTotal(numberColumn("price2", 13, 4));
// Margins and growth are percentages, rounded to three decimals before they are set; the amounts
// keep four.
constexpr auto margin1 = numberColumn("pqty1", 10, 3);
constexpr auto sales2 = asTotal(numberColumn("priceb", 13, 4));
constexpr auto cost2 = asTotal(numberColumn("price2b", 13, 4));
constexpr auto margin2 = numberColumn("pqty1b", 10, 3);
constexpr auto growth = numberColumn("pqty0", 10, 3);

/// Whether a line lies in the first period, and in the second: "1" or blank, texts that the totals are kept apart by.
constexpr auto inFirst = textColumn("infirst", 1);
constexpr auto inSecond = textColumn("insecond", 1);

/// Both periods' sales and returns, customer by customer, from one reading of the lines: the sales amount and cost
/// amount summed by customer and by which of the periods a line lies in.
WorkTable customerTotals(Session& session, const Criteria& criteria) {
    const auto linesOf = [&](const TableDef& lines, const ColumnDef& customer, const ColumnDef& date,
                             const ColumnDef& group) {
        // One reading serves both periods, so it is enough that either of them covers much of the
        // file.
        const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date) ||
                                 coversMuchOf(session, criteria, secondPeriod, lines, date);
        const Term day = reached(date, inFileOrder);
        // The same day is tested against each period's own ends, so the periods may overlap, touch
        // or lie far apart.
        const Condition first = criteria.between(outp::tradedate, day), second = criteria.between(secondPeriod, day);
        // A line lying in both periods is read once and marked for both; one lying in neither is
        // dropped here, so the two marks are never both blank.
        return LineQuery{.wanted = criteria.range(opitem::ctmno, reached(customer, inFileOrder)) &&
                                   criteria.listed(opitem::ctmno, Term(customer)) && (first || second) &&
                                   inGroups(session, group),
                         .also = {{inFirst, sql::choose(first, Term("1"), Term(""))},
                                  {inSecond, sql::choose(second, Term("1"), Term(""))}},
                         .needs = {customer, inFirst, inSecond},
                         .anyOrder = true,
                         .wholeFile = inFileOrder};
    };
    // Grouping by the marks as well gives a customer at most three rows: first period only, second
    // only, and both.
    return profitTotals(session, criteria,
                        {.sales = linesOf(opitem::table, opitem::ctmno, opitem::tradedate, opitem::dtgno),
                         .returns = linesOf(obitem::table, obitem::ctmno, obitem::tradedate, obitem::dtgno),
                         .fillsZeroCosts = true,
                         .ownRows = true},
                        {opitem::ctmno, inFirst, inSecond});
}

struct PeriodTotals {
    Decimal sales, cost;
};

// Customers come from the totals, not from the names, so one without lines in either period gets
// no row.
Report twoPeriods(Session& session, const Criteria& criteria) {
    const std::map<QString, QString> names = customerNames(session, criteria, opitem::ctmno);
    WorkTable compared({ctm::ctmno, ctm::ctmname, sales1, cost1, margin1, sales2, cost2, margin2, growth});
    // By customer, in code order, what each period adds up to where the customer has lines in it.
    std::map<QString, std::pair<std::optional<PeriodTotals>, std::optional<PeriodTotals>>> periods;
    for (const Row& total : customerTotals(session, criteria)) {
        // The first row met for a customer creates the pair with both periods empty.
        auto& [first, second] = periods[total[opitem::ctmno]];
        // A row marked for both periods is added to each. With sales of 100 in the first only and
        // 40 in both, the first period comes to 140 and the second to 40.
        for (auto [in, period] : {std::pair(inFirst, &first), std::pair(inSecond, &second)})
            if (!total.value(in.name).toText().isEmpty()) {
                // The sums are created only when a row belongs to the period, which keeps "no
                // lines" distinct from lines that add up to zero.
                if (!*period)
                    period->emplace();
                (*period)->sales += total[opitem::saleprice];
                (*period)->cost += total[opitem::saleprice2];
            }
    }
    const auto put = [&](Row& row, const std::optional<PeriodTotals>& sums, const Column<Decimal>& sales,
                         const Column<Decimal>& cost, const Column<Decimal>& margin) {
        // A period without lines leaves its three cells unset, and no percentage is worked out for
        // it.
        if (!sums)
            return;
        row.set(sales, sums->sales);
        row.set(cost, sums->cost);
        // Sales of 200 at a cost of 150 leave 50, a margin of 25.
        row.set(margin, percentOf(sums->sales - sums->cost, sums->sales).rounded(3));
    };
    for (const auto& [code, sums] : periods) {
        Row& row = compared.append();
        row.set(ctm::ctmno, code);
        // A customer whose code has no name on file still gets a row, with a blank name.
        row.set(ctm::ctmname, names.contains(code) ? names.at(code) : QString());
        put(row, sums.first, sales1, cost1, margin1);
        put(row, sums.second, sales2, cost2, margin2);
        // Growth needs positive first-period sales to divide by: from 200 to 250 it is 50 / 200 *
        // 100 = 25. With zero or negative sales the cell stays unset.
        if (row[sales1] > 0)
            row.set(growth, ((row[sales2] - row[sales1]) / row[sales1] * 100).rounded(3));
    }
    compared.sort({ctm::ctmno});
    return {.rows = std::move(compared)};
}

} // namespace

ReportKind twoPeriodReport() {
    const Range first = range(outp::tradedate, "第一期 銷售期間 從");
    Range second = range(secondPeriod, "第二期 銷售期間 從");
    // The second range opens with the values that the first proposes for its ends; the user must
    // change one of them to compare different periods.
    second.from.firstValue = first.from.firstValue;
    second.to.firstValue = first.to.firstValue;
    return {
        .caption = "客戶銷貨兩期比較分析表",
        .criteria = rows({
            {masterdata::customerRange(opitem::ctmno)},
            {first},
            {second},
            {customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpctmtot2",
        .run = twoPeriods,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
