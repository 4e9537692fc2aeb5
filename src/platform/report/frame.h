#pragma once

// What surrounds the lines of a list or a document.

#include "platform/report/grid.h"

namespace qnvex::report {

/// Company, title, criteria, print date, page number and the header's captioned fields.
/// Its height does not depend on the page numbers of the place.
Block pageHeader(Run& run, const Sheet& sheet, const Place& place);
Block pageFooter(Run& run, const Sheet& sheet, const Place& place);
/// After the last line: remarks at the left, totals at the right, and room for signatures.
Block closing(Run& run, const Sheet& sheet, const Place& place);
/// The items that are placed in millimetres.
Page placedItems(Run& run, const Place& place);

} // namespace qnvex::report
