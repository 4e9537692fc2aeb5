#include "accounts/forms.h"

#include "accounts/advances/advances.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerAdvanceForms(forms);
}

} // namespace qnvex::accounts
