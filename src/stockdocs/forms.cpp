#include "stockdocs/forms.h"

namespace qnvex::stockdocs {

void registerForms(FormRegistry&) {}

} // namespace qnvex::stockdocs
