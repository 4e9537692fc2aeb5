// Suppliers and goods ranked by what was received in a period. Purchase returns do not lower them.

#include "core/settings/system.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/rankings/rankings.h"
#include "reports/rankings/received_lines.h"
#include "reports/shared/ranking.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

// The dates are kept under `inp::tradedate` although the lines are filtered on their own date, so
// receivedTotals has to name this key to find them.
Range period() {
    return range(inp::tradedate, "進貨期間 從");
}

/// The lines of the period and the chosen codes, each with its amount in `saleprice`, totalled by `code`.
WorkTable receivedTotals(Session& session, const Criteria& criteria, const ColumnDef& code, bool ofKnownSuppliers) {
    // receivedAmount reads quantity, price and rate from each row, so these columns must stay
    // among the needs even if no layout prints them.
    WorkTable lines =
        receivedLines(session, criteria,
                      {.wanted = criteria.between(inp::tradedate, ipitem::tradedate) && criteria.chosen(code),
                       .ofKnownSuppliers = ofKnownSuppliers,
                       .needs = {code, ipitem::saleprice, ipitem::tradeqty, ipitem::exrate, ipitem::line_no}});
    // The unit price gives way to the line's amount before anything is added up, as a sum of
    // prices would mean nothing. Each line is rounded first: with no decimals, two lines of 10.4
    // total 20, not 21.
    for (Row& line : lines)
        line.set(ipitem::saleprice, receivedAmount(session, line));
    return lines.totals({code}, {ipitem::saleprice, ipitem::tradeqty});
}

// Lines whose supplier is not on file are dropped before the totals are made, so they take no
// place in the ranking.
Report supplierRanking(Session& session, const Criteria& criteria) {
    const WorkTable totals = receivedTotals(session, criteria, ipitem::supno, true);
    // The list finds each supplier's place where the quantity stood.
    return rankingReport(ranked(totals, ipitem::saleprice, criteria, ipitem::tradeqty), criteria,
                         session.settings[setting::amountDecimals]);
}

// Unlike the supplier ranking, this counts lines whatever their supplier. The place goes into
// `line_no`, which says nothing about a total, and the quantity stays beside the amount.
Report goodsRanking(Session& session, const Criteria& criteria) {
    const WorkTable totals = receivedTotals(session, criteria, ipitem::goodno, false);
    return rankingReport(ranked(totals, ipitem::saleprice, criteria, ipitem::line_no), criteria,
                         session.settings[setting::amountDecimals]);
}

// The range and the list both work on `ipitem::supno`, the same column that supplierRanking passes
// on for `criteria.chosen`; change them together.
ReportKind suppliersReport() {
    return {
        .caption = "廠商進貨排名表",
        .criteria = rows({
            {range(ipitem::supno, "廠商代號 從", refer::supplier)},
            {period()},
            {topRanksBox()},
            {chartOptions()},
            {historyBox("參考歷史")},
            {masterdata::supplierList(ipitem::supno)},
        }),
        .layout = listOrChart("rpsuptot", "rpsuptoo"),
        .run = supplierRanking,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

ReportKind goodsReport() {
    return {
        .caption = "貨品進貨排名列印",
        .criteria = rows({
            {range(key(ipitem::goodno, "貨品代號 從", refer::goodsItem)
                       .tip("按滑鼠二下可查詢貨品資料,按滑鼠右鍵可查詢貨品資料"))},
            {period()},
            {topRanksBox()},
            {chartOptions()},
            {historyBox("參考歷史")},
            {masterdata::goodsList(ipitem::goodno)},
        }),
        .layout = listOrChart("rpigtot", "rpigtoto"),
        .run = goodsRanking,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerPurchaseRankings(FormRegistry& forms) {
    forms.add("psuptot", suppliersReport);
    forms.add("pigtot", goodsReport);
}

} // namespace qnvex::reports
