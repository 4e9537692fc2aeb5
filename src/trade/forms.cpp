#include "trade/forms.h"

#include "trade/dialogs/dialogs.h"
#include "trade/recheck/recheck_forms.h"

namespace qnvex::trade {

void registerForms(FormRegistry& forms) {
    registerLineDialogs(forms);
    registerRecheckForms(forms);
}

} // namespace qnvex::trade
