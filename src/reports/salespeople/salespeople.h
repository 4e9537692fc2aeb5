#pragma once

// The salespersons' reports: their sales line by line, their monthly statements and their yearly sales by customer.

#include "framework/forms.h"

namespace qnvex::reports {

void registerSalespeople(FormRegistry& forms);

} // namespace qnvex::reports
