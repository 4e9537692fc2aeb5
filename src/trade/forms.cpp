#include "trade/forms.h"

namespace qnvex::trade {

void registerForms(FormRegistry&) {}

} // namespace qnvex::trade
