#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

/// The search, list, picker and browse window of sales slips.
void registerSalesQueries(FormRegistry& forms);
/// The search, list, pickers and browse window of customer orders, and the picker of the customers' own numbers.
void registerOrderQueries(FormRegistry& forms);
/// The search, list, picker and browse window of quotations.
void registerQuotationQueries(FormRegistry& forms);

} // namespace qnvex::salesdocs
