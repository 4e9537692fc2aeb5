#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

/// The reports of lent goods and of exchanges.
void registerLendingReports(FormRegistry& forms);

} // namespace qnvex::stockdocs
