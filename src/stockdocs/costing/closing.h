#pragma once

// Closed months: a row of `monthsec` with its rows of `mscost`. Whatever these throw, nothing has changed.

#include "stockdocs/costing/month.h"

namespace qnvex::stockdocs {

/// Stores the month and makes its unit costs the goods' own. Refuses a blank code, a period without an end or with
/// its ends reversed, and a month that is closed already. Without a previous month while stock moved before the
/// period, it first asks whether to go on with no opening stock, and returns false when the answer is no.
bool closeMonth(Session& session, const Month& month);
/// The first day of the latest month before the day that has been closed, or blank.
Date latestClosedBefore(Session& session, Date day);
/// The goods keep their costs.
void deleteMonth(Session& session, const QString& code);

/// What a closing counts under the settings, in the clerk's words: the kinds of document that it counts and those that
/// it leaves out, as two lists.
std::pair<QStringList, QStringList> closingKinds(const Settings& settings);

/// By goods code.
Query linesOfMonth(const QString& code);
/// The stock value of a month with these lines.
Decimal monthValue(const Settings& settings, const WorkTable& lines);

/// Runs the work in one transaction. A failure of the store becomes the refusal that asks to save again.
void storeWhole(Store& store, const std::function<void()>& work);

} // namespace qnvex::stockdocs
