#pragma once

#include "purchasing/forms.h"

namespace qnvex::purchasing {

void registerReceivingReports(FormRegistry& forms);
void registerSlipPrints(FormRegistry& forms);
void registerBarcodeLabels(FormRegistry& forms);

} // namespace qnvex::purchasing
