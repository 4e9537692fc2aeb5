#pragma once

// What the delivery persons carried and earned, and what each kind of customer brought in, over a period.

#include "framework/forms.h"

namespace qnvex::reports {

void registerDeliveries(FormRegistry& forms);

} // namespace qnvex::reports
