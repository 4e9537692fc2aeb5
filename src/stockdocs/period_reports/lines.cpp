#include "stockdocs/period_reports/lines.h"

#include "schema/tables/goods.h"

namespace qnvex::stockdocs {

WorkTable periodLines(Store& store, const Criteria& criteria, const TableDef& live, const TableDef& carriedForward,
                      const Condition& wanted, const std::vector<ColumnDef>& order) {
    const auto linesOf = [&](const TableDef& table) {
        const Query lines = from(table, live.name)
                                .leftJoin(goods::table, goods::goodno == in(live.name, goods::goodno))
                                .alsoSelect({goods::goodname, goods::unit})
                                .where(wanted);
        return store.fetch(criteria.narrowed(lines, order));
    };
    Transaction reading(store, Transaction::Mode::read);
    WorkTable rows = linesOf(live);
    if (criteria.history())
        rows.append(linesOf(carriedForward));
    reading.commit();
    rows.sort({order.begin(), order.end()});
    return rows;
}

} // namespace qnvex::stockdocs
