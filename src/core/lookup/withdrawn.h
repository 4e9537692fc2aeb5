#pragma once

// Goods withdrawn from sale for a period (`endsales`): every road that sells goods by their number refuses them, the
// till, the sales slip, the item tiles and the ordering screens of the tables, and the menus refuse to take them on.

#include "core/session/session.h"
#include "platform/values/date.h"

namespace qnvex {

/// Refuses `goodno` on `today` where it is withdrawn from sale (`refusals::withdrawnFromSale`). Its first stop of the
/// list decides: one whose selling has resumed (`gmark` not 0) holds nothing, an empty first day lies before every
/// day, and an empty last day ends nothing.
void refuseWithdrawn(const Session& session, Store& store, const QString& goodno, Date today);

} // namespace qnvex
