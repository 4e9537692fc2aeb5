// What came into each warehouse of each goods item over a period, by goods or by warehouse.

#include "core/output/gathering.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/period_purchases/kinds.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"

namespace qnvex::reports {
namespace {

constexpr auto sortOrder = integerColumn("psort");

/// What adds up over a goods item's lines in one warehouse. Unit costs, unit prices and the base units in a large
/// unit do not: the rest of a row is its first line's.
const std::vector<ColumnDef> quantities = {insitem::tradeqty, insitem::pqty1, insitem::pqty2, insitem::pqty4};

Query linesOf(Filed filed, const Condition& wanted) {
    return from(filedIn(insitem::table, filed), "insitem")
        .leftJoin(goods::table, goods::goodno == insitem::goodno)
        .leftJoin(stock::table, stock::stno == insitem::stno)
        .alsoSelect({goods::goodname, goods::unit, stock::stname})
        .where(wanted);
}

Report receiptTotals(Session& session, const Criteria& criteria) {
    // By the date of each line, whatever its receipt's header says.
    const Condition wanted = criteria.between(instock::datadate, insitem::datadate) &&
                             criteria.chosen(insitem::goodno) && criteria.range(insitem::stno);
    const std::vector<ColumnDef> key = {insitem::goodno, insitem::stno};
    WorkTable lines = gatherRows(session.store, criteria, linesOf(Filed::live, wanted),
                                 linesOf(Filed::carriedForward, wanted), key, quantities);
    lines.sort({insitem::goodno, insitem::stno});
    WorkTable totals = lines.totals(key, quantities);
    if (criteria[sortOrder] == 2)
        totals.sort({insitem::stno});
    return {.rows = std::move(totals)};
}

} // namespace

ReportKind receiptsReport() {
    return {
        .caption = "期間貨品入庫統計表",
        .criteria = rows({
            {range(instock::datadate, "入庫期間 從")},
            {range(insitem::stno, "庫        別 從", refer::warehouse)},
            {masterdata::goodsRange(insitem::goodno)},
            {options(sortOrder, "排序方式", {"依貨品", "依庫別"})},
            {historyBox()},
            {masterdata::goodsList(insitem::goodno)},
        }),
        .layout = "rptinstock",
        .run = receiptTotals,
    };
}

} // namespace qnvex::reports
