/*
 * Prints a product's bill of materials as its own lines, as the exploded lines of all levels, or
 * as the leaves alone, through the form "pbom". The criteria filled in on the form go to the run
 * function, which reads the head, gathers the lines for the chosen shape, works out the cost and
 * returns rows and named variables. The same shape choice also picks the layout, so rows and
 * layout have to follow it together.
 */
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/bills/bills.h"
#include "masterdata/bills/explosion.h"
#include "masterdata/goods/fields.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/goods.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

constexpr auto shape = integerColumn("shape");
// The values count from 1 in the order of shapeNames: allLevels is 2 and prints shapeNames[2 - 1],
// 多階. A shape added to one needs its place in the other.
enum { firstLevel = 1, allLevels, leavesOnly };
const QStringList shapeNames{"單階", "多階", "尾階"};
constexpr auto withCosts = logicalColumn("showcost");

Report billOfProduct(Session& session, const Criteria& criteria) {
    const QString product = criteria[bom::prodno];
    const auto head = session.store.first(from(views::bom_v).where(bom::prodno == product));
    if (!head)
        throw Refusal("組立表中無此成品代號資料");

    // The stored cost of the head stands for the single-level print only; the exploded shapes
    // replace it with a sum.
    Decimal cost = (*head)[bom::tcost];
    WorkTable lines = billLines(session.store, product);
    if (criteria[shape] != firstLevel) {
        lines = explodeBill(session, product);
        // Both exploded shapes are costed from the leaves, but allLevels still returns every
        // exploded line.
        const WorkTable leaves = lines.filtered(isLeaf);
        cost = 0;
        // Each leaf is rounded before it is added. At 2 decimals, two leaves of 0.333 give 0.33 +
        // 0.33 = 0.66, where rounding their sum would give 0.67.
        for (const Row& leaf : leaves)
            cost += (leaf[bitem::bomqty] * leaf[bitem::unitcost]).rounded(session.settings[setting::amountDecimals]);
        if (criteria[shape] == leavesOnly)
            lines = leaves;
    }
    // The rows can be exported too, so leaving the column out of the layout is not enough.
    if (!session.seesCosts()) {
        // The total and each line's unit cost go out as 0, whatever the shape and the cost
        // criterion say.
        cost = 0;
        for (Row& line : lines)
            line.set(bitem::unitcost, 0);
    }
    return {.rows = lines,
            .variables = {{"cProdno", product},
                          {"cProdname", (*head)[goods::goodname]},
                          {"cUnit", (*head)[goods::unit]},
                          {"dDatadate", (*head)[bom::datadate]},
                          {"nStdqty", (*head)[bom::stdqty]},
                          {"nTcost", cost},
                          {"cRem", (*head)[bom::rem]},
                          {"cShape", shapeNames[criteria[shape] - 1]},
                          {"lShowcost", criteria[withCosts]},
                          {"cBomdec", session.settings[setting::bomQuantityDecimals]}}};
}

std::unique_ptr<Form> billPrint(FormContext context) {
    return ReportKind{
        .caption = "貨品組立資料列印",
        .criteria = rows({
            {withGoodsQuery(field(bom::prodno, "成品代號").readOnly().initially(context.arguments.key))},
            {options(shape, "資料型態", shapeNames)},
            {check(withCosts, "顯示成本").shownIf(context.session.seesCosts())},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return criteria[shape] == firstLevel ? "rpbom" : "rpbom_m"; },
        .run = billOfProduct,
    }
        .make(context);
}

} // namespace

void registerBillReport(FormRegistry& forms) {
    forms.addFactory("pbom", billPrint);
}

} // namespace qnvex::masterdata
