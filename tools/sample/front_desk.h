#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The front desk's masters over the shop front's goods: a time-limited and a quantity promotion, switched on at the
/// till, the sales screens and the ordering screens, a goods item withdrawn from sale, and the till's catalogue
/// pages. After the shop front's menus and the business, which they would otherwise price.
void addFrontDesk(Session& session);

} // namespace qnvex::sample
