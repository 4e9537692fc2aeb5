/*
 * Registers the companion's forms by passing one registry to each group's function in turn, the
 * login forms first.
 */
#include "mobile/forms.h"

#include "framework/forms.h"
#include "framework/login/login_form.h"

namespace qnvex::mobile {

void registerForms(FormRegistry& forms) {
    registerLoginForms(forms);
    registerTileScreens(forms);
    registerPickers(forms);
    registerGoodsStock(forms);
    registerWarehouseStock(forms);
    registerGoodsLookups(forms);
    registerDailySales(forms);
    registerDailyTakings(forms);
}

} // namespace qnvex::mobile
