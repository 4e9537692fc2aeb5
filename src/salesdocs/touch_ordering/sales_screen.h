#pragma once

// The shop-front sales screen, `touchsale`: the goods of a chosen category as item tiles, each touch selling one unit
// on the slip at the right, saved as a sales slip.

#include "framework/forms.h"

namespace qnvex::salesdocs::touch {

void registerSalesScreen(FormRegistry& forms);

} // namespace qnvex::salesdocs::touch
