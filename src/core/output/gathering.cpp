#include "core/output/gathering.h"

namespace qnvex {

WorkTable gatherRows(Store& store, bool history, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order) {
    Transaction reading(store, Transaction::Mode::read);
    WorkTable rows = store.fetch(live);
    if (history)
        rows.append(store.fetch(carriedForward));
    reading.commit();
    rows.sort({order.begin(), order.end()});
    return rows;
}

WorkTable gatherRows(Store& store, const Criteria& criteria, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs) {
    std::vector<ColumnDef> wanted = order;
    wanted.insert(wanted.end(), needs.begin(), needs.end());
    return gatherRows(store, criteria.history(), criteria.narrowed(live, wanted),
                      criteria.narrowed(carriedForward, wanted), order);
}

} // namespace qnvex
