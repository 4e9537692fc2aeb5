// Goods in stock whose last receipt lies before a cut-off date.

#include "reports/sales_queries/kinds.h"
#include "schema/tables/goods.h"
#include "trade/refusals.h"

namespace qnvex::reports::queries {
namespace {

constexpr auto cutOff = dateColumn("enddate");

/// Goods that carry stock but were never received are listed too: nothing has moved them in since the firm began.
Report slowGoods(Session& session, const Criteria& criteria) {
    const Query goodsInStock =
        from(goods::table)
            .select({goods::goodno, goods::goodname, goods::spec, goods::quantity, goods::lastin, goods::unit})
            .where(goods::quantity > 0 && goods::lastin < criteria[cutOff])
            .orderBy({goods::goodno});
    return {.rows = session.store.fetch(goodsInStock)};
}

} // namespace

ReportKind slowMovers() {
    return {
        .caption = "貨品滯銷明細表",
        .criteria =
            rows({{field(cutOff, "計算結止日").initially([](Session& session) { return Value(session.today()); })}}),
        .layout = "rpgunout",
        .run = slowGoods,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports::queries
