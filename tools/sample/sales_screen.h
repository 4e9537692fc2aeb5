#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// What the shop front's sales screen shows beyond the goods master: pictures of the first drinks, drawn into the
/// working folder, and package prices for one of them, which the screen offers when it is touched.
void addSalesScreenGoods(Session& session);

} // namespace qnvex::sample
