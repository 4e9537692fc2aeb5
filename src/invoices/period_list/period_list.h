#pragma once

#include "invoices/forms.h"

namespace qnvex::invoices {

/// The sales slips that carry an invoice number, in invoice order.
void registerPeriodList(FormRegistry& forms);
/// The sales slips that have none yet.
void registerUninvoicedList(FormRegistry& forms);

} // namespace qnvex::invoices
