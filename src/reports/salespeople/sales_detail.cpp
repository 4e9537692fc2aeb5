// A salesperson's sales lines of a period, chosen by sales date or by the day that the slip was paid in full, with
// each slip's tax once; optionally customer by customer.

#include "masterdata/references.h"
#include "reports/salespeople/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"

namespace qnvex::reports {
namespace {

constexpr auto dateKind = integerColumn("datekind"); // 1 sales date, 2 the day paid in full
constexpr auto byCustomer = logicalColumn("ctmsub");

Report salesDetails(Session& session, const Criteria& criteria) {
    if (criteria[outp::salesno].trimmed().isEmpty())
        throw Refusal("業務代號沒有輸入", BoxKind::information);
    const bool byPayment = criteria[dateKind] == 2;
    // A salesperson's slips are few of many: their lines are found through the slips' numbers.
    const Condition dated = byPayment ? criteria.between(outp::tradedate, outp::paydate) && settledInFull()
                                      : criteria.between(outp::tradedate, reached(opitem::tradedate, true));
    WorkTable lines =
        soldLines(session, criteria,
                  {.wanted = dated && criteria.equals(outp::salesno, in("outp", outp::salesno)) &&
                             inGroups(session, opitem::dtgno),
                   .slip = {{outp::tax}, {outp::salesno}, {outp::paydate}},
                   .order = {byPayment ? ColumnDef(outp::paydate) : ColumnDef(opitem::tradedate), opitem::tradeno},
                   .needs = {opitem::ctmno, opitem::tradeqty, opitem::saleprice, opitem::exrate, outp::tax},
                   .carriedLast = true,
                   .throughSlips = true});
    // A stable sort keeps each customer's lines as they were gathered.
    if (criteria[byCustomer])
        lines.sort({SortKey(opitem::ctmno)});
    lines.keepOnLastOf({opitem::tradeno}, {outp::tax});

    const int decimals = session.decimals().amount;
    Decimal taxes, amounts;
    for (const Row& line : lines) {
        const Decimal rate = trade::rateOf(line);
        taxes += (line[outp::tax] * rate).rounded(decimals);
        amounts += trade::lineAmount(line, decimals, opitem::saleprice, rate);
    }
    return {.rows = std::move(lines), .variables = {{"nTaxamt", taxes}, {"nAmtamt", amounts}}};
}

} // namespace

ReportKind salesDetailReport() {
    return {
        .caption = "業務銷貨明細列印",
        .criteria = rows({
            {range(outp::tradedate, "查詢期間 從")},
            {beside({key(outp::salesno, "業務代號", refer::salesperson),
                     lookedUp(sales::salesname, "業務名稱", outp::salesno)})},
            {options(dateKind, "查詢方式", {"銷貨日", "收款日"}).initially(1)},
            {check(byCustomer, "客戶小計")},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
            {label("*此報表不含銷貨退回單資料")},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return QString(criteria[byCustomer] ? "rpdayos2" : "rpdayos"); },
        .run = salesDetails,
    };
}

} // namespace qnvex::reports
