#include "trade/forms.h"

#include "framework/form/registry.h"
#include "schema/tables/case.h"
#include "schema/tables/supg.h"
#include "trade/dialogs/dialogs.h"
#include "trade/holds/holds.h"
#include "trade/recheck/recheck_forms.h"

namespace qnvex::trade {

void registerForms(FormRegistry& forms) {
    registerLineDialogs(forms);
    registerRecheckForms(forms);
    // The project form is a master's, which knows nothing of the documents that name a project.
    forms.refusesErase(case_::table,
                       [](Store& store, const Row& stored) { refuseHeldErase(store, case_::table, stored); });
    forms.refusesErase(supg::table,
                       [](Store& store, const Row& stored) { refuseHeldErase(store, supg::table, stored); });
}

} // namespace qnvex::trade
