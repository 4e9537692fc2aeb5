#pragma once

// The lists of codes that narrow the companion's queries, and the pickers that tick them.

#include "framework/forms.h"

namespace qnvex::mobile {

/// Whether a code passes a list of codes: every code passes an empty list; otherwise only one that is, trimmed, a
/// whole item of it. A blank code passes no list.
bool passes(const QString& code, const QString& list);
/// The same test in a query, for a list read a page at a time (stored codes have no blanks to trim).
Condition passing(const Term& code, const QString& list);

/// A list of codes that can be typed, with the button "多選" that ticks them in the named picker. A picker with
/// nothing to offer does not open; what it hands back, unless nothing, replaces the list.
Item codeList(const ColumnDef& column, const QString& caption, const QString& picker);

} // namespace qnvex::mobile
