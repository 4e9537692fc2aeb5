#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerBills(FormRegistry& forms);
void registerBillReport(FormRegistry& forms);

} // namespace qnvex::masterdata
