/*
 * Spreads a year's figures over its months, one report for sales less returns and one for orders.
 * Both runs take the year's first and last day from the year entered, fetch the slips or orders
 * dated between them, and bring each amount to the home currency. The amounts are rewritten in
 * place in the fetched rows, and this must be done before the rows go to the shared step that sums
 * them by customer and month.
 */
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/months.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "trade/amounts/analysis.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;

/// Each customer's sales less returns of the year, month by month, slip by slip at the slips' amounts.
Report yearlySales(Session& session, const Criteria& criteria) {
    // Both ends are days of the year itself, so the comparisons below include them.
    const auto [first, last] = daysOfYear(criteria[yearNumber].toInt(), session.dateStyle());
    // The criteria stay under the sales slips' columns; the arguments name those of the table
    // being read.
    const auto wanted = [&](const ColumnDef& customer, const ColumnDef& date, const ColumnDef& group) {
        return criteria.range(outp::ctmno, Term(customer)) && criteria.listed(outp::ctmno, Term(customer)) &&
               Term(date) >= first && Term(date) <= last && inGroups(session, group);
    };
    const std::vector<ColumnDef> columns{outp::ctmno,  outp::tradedate, outp::taxmark,
                                         outp::amount, outp::tax,       outp::exrate};
    // Not const, because the returns are appended to it and its amounts are rewritten below.
    WorkTable slips = salesSlips(session, criteria,
                                 {.wanted = wanted(outp::ctmno, outp::tradedate, outp::dtgno), .columns = columns});
    for (Row& returned : returnSlips(session, criteria,
                                     {.wanted = wanted(outback::ctmno, outback::tradedate, outback::dtgno),
                                     .columns = {outback::ctmno, outback::tradedate, outback::taxmark, outback::amount,
                                                 outback::tax, outback::exrate}})) {
        // A return joins the sales as a slip with negative figures: 200 with tax 10 becomes -200
        // and -10. Its date is kept, so it lowers the month it came back in, not the month of the
        // sale.
        Row& slip = slips.append(returned);
        slip.set(outp::amount, -returned[outback::amount]);
        slip.set(outp::tax, -returned[outback::tax]);
    }
    // Only the choice of counting tax is taken from the settings; the other members keep their
    // defaults.
    const trade::AnalysisTax tax{.withTax = trade::AnalysisTax::of(session.settings).withTax};
    const int decimals = session.decimals().amount;
    // Runs after the returns are in, so that sales and returns are converted and rounded by the
    // same rule. The result replaces the slip's own amount, which the months are then summed from.
    for (Row& slip : slips)
        slip.set(outp::amount,
                 trade::analysedAmounts({.rate = slip[outp::exrate],
                                         .taxType = trade::TaxType(slip[outp::taxmark]),
                                         .slipAmountAndTax = std::pair(slip[outp::amount], slip[outp::tax])},
                                        tax, decimals)
                     .sales);
    return {.rows = spreadOverMonths(slips, outp::ctmno, monthOfDate(outp::tradedate), outp::amount),
            .variables = monthHeadings(session, criteria)};
}

/// Each customer's orders of the year, month by month by the orders' dates, at their amounts without an added tax in
/// the home currency, whatever has been shipped of them.
Report yearlyOrders(Session& session, const Criteria& criteria) {
    const auto [first, last] = daysOfYear(criteria[yearNumber].toInt(), session.dateStyle());
    const Condition wanted = criteria.range(salc::ctmno) && criteria.listed(salc::ctmno) &&
                             Term(salc::datadate) >= first && Term(salc::datadate) <= last &&
                             inGroups(session, salc::dtgno);
    // Orders are read straight from their table, and no shipped quantity or tax is fetched with
    // them.
    WorkTable orders = session.store.fetch(
        from(salc::table).select({salc::ctmno, salc::datadate, salc::amount, salc::exrate}).where(wanted));
    const int decimals = session.decimals().amount;
    // Rounded order by order before the months are summed: 12.34 at rate 30 is 370.2, counted as
    // 370 with no decimals.
    for (Row& order : orders)
        order.set(salc::amount, (order[salc::amount] * trade::rateOf(order)).rounded(decimals));
    return {.rows = spreadOverMonths(orders, salc::ctmno, monthOfDate(salc::datadate), salc::amount),
            .variables = monthHeadings(session, criteria)};
}

} // namespace

// The label beside the year tells the user that the order amounts leave out added tax, as the run
// function fetches none.
ReportKind customerOrdersYearReport() {
    return {
        .caption = "客戶訂單月統計表",
        .criteria = rows({
            {masterdata::customerRange(salc::ctmno)},
            {beside({yearBox("訂貨年度"), label("(訂單金額,不含外加稅額)")})},
            {customerList(salc::ctmno)},
        }),
        .layout = "rpdaystot",
        .run = yearlyOrders,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

// The label beside the year says that returns are included; they are netted month by month.
ReportKind customerYearReport() {
    return {
        .caption = "客戶年銷售分析表",
        .criteria = rows({
            {masterdata::customerRange(outp::ctmno)},
            {beside({yearBox("銷售年度"), label("(含退貨)")})},
            {customerList(outp::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpyearoc",
        .run = yearlySales,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
