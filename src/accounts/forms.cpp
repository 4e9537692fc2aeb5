#include "accounts/forms.h"

#include "accounts/receipt_queries/receipt_queries.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerReceiptQueries(forms);
}

} // namespace qnvex::accounts
