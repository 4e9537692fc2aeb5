#pragma once

#include "framework/forms.h"

namespace qnvex::reports {

/// The notices of what suppliers' quotations ask to be told, which the start opens where the settings say so.
void registerSupplierNotices(FormRegistry& forms);

} // namespace qnvex::reports
