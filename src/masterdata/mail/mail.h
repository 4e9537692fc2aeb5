#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerBulkMail(FormRegistry& forms);

} // namespace qnvex::masterdata
