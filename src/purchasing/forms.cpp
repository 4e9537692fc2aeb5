#include "purchasing/forms.h"

namespace qnvex::purchasing {

void registerForms(FormRegistry&) {}

} // namespace qnvex::purchasing
