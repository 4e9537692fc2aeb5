#pragma once

#include "invoices/forms.h"

namespace qnvex::invoices {

/// The sales allowances against issued invoices, their picker, browse window and certificate, and their period list.
void registerAllowances(FormRegistry& forms);
/// The allowances of a period.
void registerAllowanceList(FormRegistry& forms);

} // namespace qnvex::invoices
