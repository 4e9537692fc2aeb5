#pragma once

#include "framework/form/registry.h"

namespace qnvex::accounts {

/// 帳款信封列印, and its list of envelopes to correct before they print.
void registerEnvelopes(FormRegistry& forms);

} // namespace qnvex::accounts
