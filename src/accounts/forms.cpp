#include "accounts/forms.h"

#include "accounts/statements/statements.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerStatements(forms);
}

} // namespace qnvex::accounts
