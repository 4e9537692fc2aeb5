#pragma once

#include "framework/forms.h"

namespace qnvex::reports {

/// The front desk's daily reports: the day's sales, the shift handover, the card payments and the day's takings, all
/// over one tally by the day a shift began, the shift and the terminal.
void registerFrontDeskReports(FormRegistry& forms);

} // namespace qnvex::reports
