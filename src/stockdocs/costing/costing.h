#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

void registerMonthForms(FormRegistry& forms);
void registerClosedMonths(FormRegistry& forms);
void registerCostForms(FormRegistry& forms);

} // namespace qnvex::stockdocs
