#pragma once

// What was asked for, received and taken into stock over a period.

#include "framework/forms.h"

namespace qnvex::reports {

void registerPeriodPurchases(FormRegistry& forms);

} // namespace qnvex::reports
