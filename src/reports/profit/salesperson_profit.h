#pragma once

// What each salesperson earned, per customer or per month.

#include "framework/forms.h"

namespace qnvex::reports {

void registerSalespersonProfit(FormRegistry& forms);

} // namespace qnvex::reports
