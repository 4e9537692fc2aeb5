#pragma once

#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

void registerMonthForms(FormRegistry& forms);
void registerClosedMonths(FormRegistry& forms);
void registerCostForms(FormRegistry& forms);
/// 寄銷進銷存貨報表: a month at the customers' counters.
void registerCounterMonthReport(FormRegistry& forms);

} // namespace qnvex::stockdocs
