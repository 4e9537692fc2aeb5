#pragma once

#include "purchasing/forms.h"

namespace qnvex::purchasing {

/// The searches, lists, pickers and browse windows of receiving slips and purchase returns.
void registerSlipQueries(FormRegistry& forms);
/// Those of purchase orders.
void registerOrderQueries(FormRegistry& forms);

} // namespace qnvex::purchasing
