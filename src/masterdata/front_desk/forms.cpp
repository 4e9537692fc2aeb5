/*
 * Passes the registry to the front desk's four registration functions, which are declared here
 * rather than in the header, so their definitions must match these signatures.
 */
#include "masterdata/front_desk/front_desk.h"

namespace qnvex::masterdata {

void registerPromotions(FormRegistry& forms);
void registerWithdrawnGoods(FormRegistry& forms);
void registerCataloguePages(FormRegistry& forms);
void registerTouchMenus(FormRegistry& forms);

void registerFrontDesk(FormRegistry& forms) {
    registerPromotions(forms);
    registerWithdrawnGoods(forms);
    registerCataloguePages(forms);
    registerTouchMenus(forms);
}

} // namespace qnvex::masterdata
