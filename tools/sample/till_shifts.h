#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Two terminals of the front desk and a night shift past midnight, and yesterday's till sales over the evening and
/// the night shifts: paid in cash and by card, the night's last ones after midnight.
void addTillShifts(Session& session);

} // namespace qnvex::sample
