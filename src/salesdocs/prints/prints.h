#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

void registerSalesPrints(FormRegistry& forms);
/// The prints of quotations, customer orders and customer goods lists.
void registerOrderPrints(FormRegistry& forms);

} // namespace qnvex::salesdocs
