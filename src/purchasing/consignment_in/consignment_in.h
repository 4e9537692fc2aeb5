#pragma once

// Goods that suppliers place with the firm to be sold for a commission: the rate sheets and the settlements.

#include "framework/forms.h"

namespace qnvex::purchasing {

void registerRateSheets(FormRegistry& forms);
void registerSettlementForm(FormRegistry& forms);

} // namespace qnvex::purchasing
