// Salespersons ranked by the sales of their slips, and the customer orders that each took.

#include "masterdata/references.h"
#include "reports/rankings/rankings.h"
#include "reports/shared/ranking.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports {
namespace {

/// 1 by the date of sale, 2 by the day that a slip settled in full.
constexpr auto dateBasis = integerColumn("ptype");
constexpr int bySaleDate = 1;
constexpr auto withoutAllowances = logicalColumn("nodiscount");
constexpr auto figure = numberColumn("saleprice", 14, 4);

Condition ofPeriod(const Criteria& criteria) {
    if (criteria[dateBasis] == bySaleDate)
        return criteria.between(outp::tradedate);
    return criteria.between(outp::tradedate, outp::paydate) && settledInFull();
}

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
        if (criteria[withoutAllowances])
            slip.set(outp::tamount, slip[outp::tamount] - slip[outp::discount]);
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
        .whenEmpty = {BoxKind::stop, "查無資料"},
    };
}

Report ordersTaken(Session& session, const Criteria& criteria) {
    const Query orders =
        from(salc::table)
            .leftJoin(ctm::table, ctm::ctmno == salc::ctmno)
            .leftJoin(sales::table, sales::salesno == salc::salesno)
            .alsoSelect({ctm::ctmname, sales::salesname})
            .where(criteria.range(salc::salesno) && criteria.between(salc::datadate) && inGroups(session, salc::dtgno))
            .orderBy({salc::salesno, salc::datadate, salc::salcno});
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
        .whenEmpty = {BoxKind::stop, "無此資料"},
    };
}

} // namespace

void registerSalespersonReports(FormRegistry& forms) {
    forms.add("psaltot", salespersonReport);
    forms.add("pssales", ordersReport);
}

} // namespace qnvex::reports
