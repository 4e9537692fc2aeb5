#pragma once

// The yearly purchase forecast of a supplier: twelve monthly amounts and the goods lines behind them.

#include "framework/forms.h"

namespace qnvex::purchasing {

void registerForecastForm(FormRegistry& forms);

} // namespace qnvex::purchasing
