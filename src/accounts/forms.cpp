#include "accounts/forms.h"

namespace qnvex::accounts {

void registerForms(FormRegistry&) {}

} // namespace qnvex::accounts
