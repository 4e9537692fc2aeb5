#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Two terminals of the front desk and a night shift past midnight, and the till's sales of yesterday's evening and
/// night shifts and of this morning's: paid in cash and by card, the night's last ones after midnight.
void addTillShifts(Session& session);

} // namespace qnvex::sample
