#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerBulkMail(FormRegistry& forms);
/// The batch mail and short messages to customers and suppliers.
void registerBatchMail(FormRegistry& forms);

} // namespace qnvex::masterdata
