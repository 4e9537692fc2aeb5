/*
 * Gathers the registration of the framework's own pop-ups and adjust windows into one call on the
 * caller's registry.
 */
#include "framework/forms.h"

#include "framework/adjust/adjust_window.h"
#include "framework/popups/popups.h"

namespace qnvex {

void registerFrameworkForms(FormRegistry& forms) {
    registerAdjustWindow(forms);
    registerCalendar(forms);
    registerCalculator(forms);
    registerTextPopUps(forms);
}

} // namespace qnvex
