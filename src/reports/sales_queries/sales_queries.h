#pragma once

// Sales lines chosen by many criteria at once, the goods given away, the goods that no longer sell and the customers'
// credit lines.

#include "framework/forms.h"

namespace qnvex::reports {

void registerSalesQueries(FormRegistry& forms);

} // namespace qnvex::reports
