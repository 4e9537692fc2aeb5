#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerBulkMail(FormRegistry& forms);
/// 客戶整批郵件發送 and 廠商整批郵件發送.
void registerBatchMail(FormRegistry& forms);

} // namespace qnvex::masterdata
