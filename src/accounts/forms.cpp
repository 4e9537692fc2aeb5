#include "accounts/forms.h"

#include "accounts/collection_reports/collection_reports.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerCollectionReports(forms);
}

} // namespace qnvex::accounts
