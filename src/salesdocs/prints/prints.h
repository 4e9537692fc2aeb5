#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

void registerSalesPrints(FormRegistry& forms);
/// The slips of a period printed one after another.
void registerBatchSlipPrint(FormRegistry& forms);
/// The prints of quotations, customer orders and customer goods lists.
void registerOrderPrints(FormRegistry& forms);

} // namespace qnvex::salesdocs
