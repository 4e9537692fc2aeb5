#pragma once

// The commissions of sales slips: what each sharer of a customer's agreement earned, by customer and by sharer, and
// what each salesperson earned by the slips' own commission.

#include "framework/forms.h"

namespace qnvex::reports {

void registerCommissions(FormRegistry& forms);

} // namespace qnvex::reports
