#pragma once

// A counter holds one row per period: the last number issued in it, which begins with the period's digits.

#include "core/session/session.h"

namespace qnvex::trade {

/// Empty when the period has no row.
QString lastNumberOf(Store& store, const Column<QString>& counter, const QString& period);

/// Asks before it adds a row for a new period.
void setLastNumber(Session& session, const Column<QString>& counter, const QString& period, const QString& number);

} // namespace qnvex::trade
