#pragma once

// How a customer's commission is shared, and the commission mode of a customer's goods.

#include "framework/forms.h"

namespace qnvex::masterdata {

void registerCommissions(FormRegistry& forms);

} // namespace qnvex::masterdata
