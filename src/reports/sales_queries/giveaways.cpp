// The goods given away over a period: lines sold at no price, or of a chosen sales kind.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_queries/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::reports::queries {
namespace {

constexpr auto giveawayBy = integerColumn("gtype");
enum GiveawayBy { byZeroPrice = 1, bySalesKind = 2 };

// Both ways share one query: by price, a line counts when its saleprice is 0; by kind, the price
// plays no part, and a line sold at 100 is listed if its kind fits.
Report giveawayLines(Session& session, const Criteria& criteria) {
    const bool byKind = criteria[giveawayBy] == bySalesKind;
    // Without a kind there would be nothing left to tell a giveaway from a sale, since no price is
    // asked for either.
    if (byKind && criteria[opitem::okind].trimmed().isEmpty())
        throw Refusal("未輸入銷售類別無法查詢", BoxKind::information);
    // A sales kind is a phrase: what is typed takes every kind that begins with it.
    const Condition given = byKind ? Condition() : Condition(opitem::saleprice == 0);
    // A kind typed while going by price still narrows the list, as startsWith is applied both
    // ways.
    WorkTable lines = soldLines(session, criteria,
                                {.wanted = criteria.between(outp::tradedate, opitem::tradedate) &&
                                           criteria.chosen(opitem::goodno) && criteria.chosen(opitem::ctmno) && given &&
                                           criteria.startsWith(opitem::okind) && inGroups(session, opitem::dtgno),
                                 .slip = {{outp::tax}, {outp::salesno}, {outp::remark}},
                                 .order = {opitem::tradedate},
                                 .needs = {opitem::ctmno, opitem::tradeno, outp::tax}});
    // Has to come before the tax is thinned out: which line of a slip is the last depends on this
    // order.
    lines.sort({opitem::ctmno, opitem::tradedate});
    // The tax is that of the whole slip, even where only some of its lines were given away.
    lines.keepOnLastOf({opitem::tradeno}, {outp::tax});
    return {.rows = std::move(lines)};
}

} // namespace

ReportKind giveaways() {
    // Each end of the range is a box of its own and has to be told separately to accept unknown
    // codes.
    Range goodsCodes = masterdata::goodsRange(opitem::goodno);
    goodsCodes.from = std::move(goodsCodes.from).acceptsUnknown();
    goodsCodes.to = std::move(goodsCodes.to).acceptsUnknown();
    return {
        .caption = "期間貨品贈送明細",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {goodsCodes},
            {masterdata::goodsList(opitem::goodno)},
            {masterdata::customerList(opitem::ctmno)},
            {options(giveawayBy, "贈品型態", {"依單價為零", "依銷售類別"})},
            {field(opitem::okind, "銷售類別").phrases()},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayof",
        .run = giveawayLines,
    };
}

} // namespace qnvex::reports::queries
