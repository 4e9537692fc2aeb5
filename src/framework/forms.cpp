#include "framework/forms.h"

namespace qnvex {

void registerFrameworkForms(FormRegistry&) {}

} // namespace qnvex
