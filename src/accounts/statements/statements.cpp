/*
 * Passes the form registry on to the customer statement's own registration.
 */
#include "accounts/statements/statements.h"

namespace qnvex::accounts {

void registerStatements(FormRegistry& forms) {
    registerCustomerStatement(forms);
}

} // namespace qnvex::accounts
