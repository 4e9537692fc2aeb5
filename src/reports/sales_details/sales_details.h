#pragma once

// The period's sales and returns, line by line.

#include "framework/forms.h"

namespace qnvex::reports {

void registerSalesDetails(FormRegistry& forms);

} // namespace qnvex::reports
