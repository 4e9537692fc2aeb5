#pragma once

#include "framework/forms.h"

namespace qnvex::reports {

/// The sales of goods that suppliers placed with the firm, with the commission that the firm keeps of them.
void registerConsignmentIn(FormRegistry& forms);

} // namespace qnvex::reports
