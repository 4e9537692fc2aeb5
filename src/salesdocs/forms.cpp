#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

void registerForms(FormRegistry&) {}

} // namespace qnvex::salesdocs
