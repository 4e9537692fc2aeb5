#include "framework/forms.h"

#include "framework/popups/popups.h"

namespace qnvex {

void registerFrameworkForms(FormRegistry& forms) {
    registerCalendar(forms);
    registerCalculator(forms);
    registerTextPopUps(forms);
}

} // namespace qnvex
