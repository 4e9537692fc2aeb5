#include "invoices/forms.h"

namespace qnvex::invoices {

void registerForms(FormRegistry&) {}

} // namespace qnvex::invoices
