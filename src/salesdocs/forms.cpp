#include "salesdocs/forms.h"

#include "salesdocs/prints/prints.h"
#include "salesdocs/queries/queries.h"

namespace qnvex::salesdocs {

void registerForms(FormRegistry& forms) {
    registerSalesQueries(forms);
    registerSalesPrints(forms);
}

} // namespace qnvex::salesdocs
