#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

/// The search, list, picker and browse window of sales slips.
void registerSalesQueries(FormRegistry& forms);

} // namespace qnvex::salesdocs
