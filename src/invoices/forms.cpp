#include "invoices/forms.h"

#include "invoices/books/forms.h"
#include "invoices/register/forms.h"

namespace qnvex::invoices {

void registerForms(FormRegistry& forms) {
    registerBooks(forms);
    registerBookChoices(forms);
    registerHandlers(forms);
    registerVoids(forms);
    registerIssuedInvoices(forms);
}

} // namespace qnvex::invoices
