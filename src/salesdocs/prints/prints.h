#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

void registerSalesPrints(FormRegistry& forms);

} // namespace qnvex::salesdocs
