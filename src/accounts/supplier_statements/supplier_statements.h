#pragma once

// What the firm owes its suppliers for an accounts month: a statement per supplier by lines (`psupde`) or by
// documents (`psupde3`), and the summary of all of them (`ptsupde`), the suppliers' profiles of the customers'
// statements and summary.

#include "framework/forms.h"

namespace qnvex::accounts {

void registerSupplierStatements(FormRegistry& forms);

} // namespace qnvex::accounts
