#pragma once

#include "purchasing/forms.h"

namespace qnvex::purchasing {

/// The searches, lists, pickers and browse windows of receiving slips and purchase returns.
void registerSlipQueries(FormRegistry& forms);

} // namespace qnvex::purchasing
