#pragma once

// What the delivery reports share: the delivery person of a sales slip, and how its range is chosen.

#include "framework/controls/criteria_fields.h"
#include "framework/forms.h"

namespace qnvex::reports {

/// Of the sales slip's delivery person; a code that is not on file is taken as typed.
Range senderRange();

void registerDeliveryProfit(FormRegistry& forms);
void registerDeliveryLists(FormRegistry& forms);
void registerKindProfit(FormRegistry& forms);

} // namespace qnvex::reports
