#pragma once

#include "framework/forms.h"

namespace qnvex::accounts {

/// The customers' statements and the shortcut menu that offers them.
void registerStatements(FormRegistry& forms);

void registerCustomerStatement(FormRegistry& forms);

} // namespace qnvex::accounts
