// The cost sheets of a period with their goods: what each charge added to each goods item, and its landed unit cost.

#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "stockdocs/landed_costs/landed_costs.h"

namespace qnvex::stockdocs {
namespace {

// Not a column of the tables read below: widened adds it to the fetched rows, and the loop fills
// it in.
constexpr auto basisName = textColumn("basis", 6);

// The inner join leaves out lines without a sheet, while the left join keeps a line whose goods
// are no longer on file, without a name or unit. Ordering by date, then sheet number, keeps the
// lines of one sheet together for the layout.
Report landedCostLines(Session& session, const Criteria& criteria) {
    WorkTable rows = session.store
                         .fetch(from(incosti::table)
                                    .join(incost::table, incost::sgateno == incosti::sgateno)
                                    .leftJoin(goods::table, goods::goodno == incosti::goodno)
                                    .select({incost::sgateno, incost::datadate, incost::supno, incost::curtype,
                                             incost::exrate, incost::costtype, incost::totincost, incosti::goodno,
                                             goods::goodname, goods::unit, incosti::tradeqty, incosti::saleprice,
                                             incosti::gamount, incosti::tcost, incosti::unitcost})
                                    .where(criteria.range(incost::datadate) && criteria.range(incost::sgateno) &&
                                           criteria.range(incosti::goodno))
                                    .orderBy({incost::datadate, incost::sgateno, incosti::goodno}))
                         .widened({basisName});
    // The order follows CostBasis, whose values run from 1 to 4, so a new basis has to be added at
    // the matching place.
    static const QStringList bases{"依金額", "依數量", "依重量", "依稅率"};
    // The rows can be exported too, so the layout's leaving the costs out is not enough.
    const bool seesCosts = session.seesCosts();
    for (Row& row : rows) {
        const int basis = row[incost::costtype];
        // A costtype of 3 reads index 2, 依重量. A value outside 1 to 4, such as 0 with its index of
        // -1, falls back to 依金額.
        row.set(basisName, bases.value(basis - 1, bases[0]));
        if (!seesCosts)
            row.set(incosti::tcost, 0).set(incosti::unitcost, 0).set(incost::totincost, 0);
    }
    // The variable tells the layout whether the costs may be shown; the figures themselves are
    // already zero where they may not.
    return {.rows = rows, .variables = {{"lShowcost", seesCosts}}};
}

ReportKind landedCostReport() {
    return {.caption = "進口成本明細報表",
            .criteria = rows({
                {range(incost::datadate, "分攤日期 從", Prefill::thisMonth)},
                {range(incost::sgateno, "提單單號 從", Prefill::nothing)},
                {range(incosti::goodno, "貨品代號 從", refer::goodsItem, Prefill::nothing)},
            }),
            .layout = "rppdincost",
            .run = landedCostLines,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

} // namespace

void registerLandedCostReport(FormRegistry& forms) {
    forms.add("pdincost", landedCostReport);
}

} // namespace qnvex::stockdocs
