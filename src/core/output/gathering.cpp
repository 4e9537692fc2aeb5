#include "core/output/gathering.h"

namespace qnvex {

WorkTable gatherRows(Store& store, const Criteria& criteria, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs) {
    std::vector<ColumnDef> wanted = order;
    wanted.insert(wanted.end(), needs.begin(), needs.end());
    Transaction reading(store, Transaction::Mode::read);
    WorkTable rows = store.fetch(criteria.narrowed(live, wanted));
    if (criteria.history())
        rows.append(store.fetch(criteria.narrowed(carriedForward, wanted)));
    reading.commit();
    rows.sort({order.begin(), order.end()});
    return rows;
}

} // namespace qnvex
