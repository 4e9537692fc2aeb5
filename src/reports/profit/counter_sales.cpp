// 期間寄售銷貨分析: what each customer sold off its counter over a period, goods by goods, with what it earned. A
// counter sale is billed by the slip that it makes (`outp.upno`), whose lines are the profit lines of every profit
// report.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/profit/profit_reports.h"
#include "reports/shared/profit.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto profit = asTotal(numberColumn("profit", 15, 4));

ProfitQuery counterSaleLines(Session& session, const Criteria& criteria) {
    // The counters' slips are few among many, found by their mark rather than by the lines' dates.
    const auto far = [](const ColumnDef& column) { return reached(column, true); };
    return {.sales = {.wanted = criteria.between(outp::tradedate, far(opitem::tradedate)) &&
                                criteria.range(opitem::ctmno, far(opitem::ctmno)) &&
                                criteria.listed(opitem::ctmno, far(opitem::ctmno)) &&
                                criteria.range(opitem::goodno, far(opitem::goodno)) &&
                                criteria.listed(opitem::goodno, far(opitem::goodno)) && outp::upno != "" &&
                                inGroups(session, opitem::dtgno),
                      .anyOrder = true,
                      .wholeFile = true,
                      .throughSlips = true}};
}

Report counterSales(Session& session, const Criteria& criteria) {
    const ProfitQuery query = counterSaleLines(session, criteria);
    WorkTable totals = profitTotals(session, criteria, query, {opitem::ctmno, opitem::goodno},
                                    {opitem::tradeqty, opitem::saleprice, opitem::saleprice2});
    const int decimals = session.decimals().amount;
    putPercentages(totals, decimals, {profit});
    for (Row& row : totals)
        row.set(profit, row[opitem::saleprice] - row[opitem::saleprice2]);
    return {.rows = std::move(totals)};
}

} // namespace

ReportKind counterSalesReport() {
    return {
        .caption = "期間寄售銷貨分析",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從", Prefill::thisMonth)},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {masterdata::customerList(opitem::ctmno)},
            {masterdata::goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayupo",
        .run = counterSales,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
