/*
 * Reads the admitted placement lines newest first within each customer and goods, and keeps the
 * first row met for each pair.
 */
#include "salesdocs/consignment/placed_prices.h"

#include "schema/tables/cabitem.h"

namespace qnvex::salesdocs {

std::map<std::pair<QString, QString>, Row> lastPlacements(Store& store, const Condition& wanted) {
    std::map<std::pair<QString, QString>, Row> found;
    store.forEach(
        from(cabitem::table)
            .select({cabitem::ctmno, cabitem::goodno, cabitem::saleprice2, cabitem::discrate, cabitem::saleprice})
            .where(wanted)
            .orderBy(
                {cabitem::ctmno, cabitem::goodno, descending(cabitem::datadate), descending(rowId(cabitem::table))}),
        [&](const Row& line) {
            // try_emplace leaves an existing entry alone, so the older lines of a pair that follow
            // are passed over.
            found.try_emplace({line[cabitem::ctmno], line[cabitem::goodno]}, line);
        });
    return found;
}

} // namespace qnvex::salesdocs
