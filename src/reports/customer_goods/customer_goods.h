#pragma once

// What each customer bought, goods item by goods item: the gross profit on it, one report per customer.

#include "framework/forms.h"

namespace qnvex::reports {

void registerCustomerGoods(FormRegistry& forms);

} // namespace qnvex::reports
