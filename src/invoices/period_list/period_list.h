#pragma once

#include "invoices/forms.h"

namespace qnvex::invoices {

/// The sales slips that carry an invoice number, in invoice order.
void registerPeriodList(FormRegistry& forms);

} // namespace qnvex::invoices
