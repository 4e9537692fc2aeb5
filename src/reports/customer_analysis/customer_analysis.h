#pragma once

// What each customer brought in: the gross profit of a period and of each slip, two periods side by side, and a year
// month by month.

#include "framework/forms.h"

namespace qnvex::reports {

void registerCustomerAnalysis(FormRegistry& forms);

} // namespace qnvex::reports
