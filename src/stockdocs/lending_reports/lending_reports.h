#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

/// The reports of lent goods and of exchanges.
void registerLendingReports(FormRegistry& forms);
/// What was lent and returned in a period, per customer and goods or per goods.
void registerLendingStatistics(FormRegistry& forms);

} // namespace qnvex::stockdocs
