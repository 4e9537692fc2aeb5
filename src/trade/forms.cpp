#include "trade/forms.h"

#include "trade/dialogs/dialogs.h"

namespace qnvex::trade {

void registerForms(FormRegistry& forms) {
    registerLineDialogs(forms);
}

} // namespace qnvex::trade
