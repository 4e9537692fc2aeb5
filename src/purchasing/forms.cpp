#include "purchasing/forms.h"

#include "purchasing/slips/slip_form.h"

namespace qnvex::purchasing {

void registerForms(FormRegistry& forms) {
    registerSlipForms(forms);
    registerSlipDialogs(forms);
}

} // namespace qnvex::purchasing
