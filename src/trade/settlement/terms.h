#pragma once

#include "platform/values/date.h"

namespace qnvex::trade {

/// The day that a slip falls due: `days` after delivery, or with monthly terms after the closing day that follows it.
/// Closing day 0 is the month's last.
Date getprepay(int closingDay, Date delivered, int days, bool monthly);

} // namespace qnvex::trade
