#pragma once

// Closed months: a row of `monthsec` with its rows of `mscost`. Whatever these throw, nothing has changed.

#include "stockdocs/costing/month.h"

namespace qnvex::stockdocs {

/// Stores the month and makes its unit costs the goods' own. Refuses a blank code, a period without an end or with
/// its ends reversed, and a month that is closed already.
void closeMonth(Session& session, const Month& month);
/// The goods keep their costs.
void deleteMonth(Session& session, const QString& code);

/// By goods code.
Query linesOfMonth(const QString& code);
/// The stock value of a month with these lines.
Decimal monthValue(const Settings& settings, const WorkTable& lines);

/// Runs the work in one transaction. A failure of the store becomes the refusal that asks to save again.
void storeWhole(Store& store, const std::function<void()>& work);

} // namespace qnvex::stockdocs
