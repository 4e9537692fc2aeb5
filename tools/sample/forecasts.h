#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The supplier of the last goods received forecasts the year of that receipt: for the three goods it delivered most
/// often that year, each month's quantity a little above what came, at the last price paid. Made once the business is
/// done.
void addPurchaseForecast(Session& session);

} // namespace qnvex::sample
