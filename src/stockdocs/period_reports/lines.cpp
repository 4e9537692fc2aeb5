/*
 * Builds the same query for the live table and for its carried-forward twin, and leaves it to
 * gatherRows to put the two together.
 */
#include "stockdocs/period_reports/lines.h"

#include "core/output/gathering.h"
#include "schema/tables/goods.h"

namespace qnvex::stockdocs {

WorkTable periodLines(Store& store, const Criteria& criteria, const TableDef& live, const Condition& wanted,
                      const std::vector<ColumnDef>& order) {
    // The twin is read under the live table's name, so the join and `wanted` fit both.
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(live, filed), live.name)
            .leftJoin(goods::table, goods::goodno == in(live.name, goods::goodno))
            .alsoSelect({goods::goodname, goods::unit})
            .where(wanted);
    };
    return gatherRows(store, criteria, linesOf(Filed::live), linesOf(Filed::carriedForward), order);
}

} // namespace qnvex::stockdocs
