// What was bought from suppliers for the orders of one customer purchase order, and when it is to arrive.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "salesdocs/order_reports/reports.h"
#include "schema/tables/pitem.h"
#include "schema/tables/salc.h"

namespace qnvex::salesdocs {
namespace {

constexpr Reference customerPurchaseOrder{salc::ctmpo, "seeksalc1"};

Report purchasesForOrder(Session& session, const Criteria& criteria) {
    const QString number = criteria[salc::ctmpo];
    const Query query = from(pitem::table)
                            .join(salc::table, salc::salcno == pitem::salcno)
                            .alsoSelect({salc::ctmpo, salc::dtgno})
                            .where(salc::ctmpo == number && session.user.groups.admitting(salc::dtgno))
                            .orderBy({pitem::pono, pitem::salcno});
    // Amounts in the decimals of 1:252, whatever the rule for the totals of orders says.
    return {.rows = session.store.fetch(criteria.narrowed(query, {})),
            .variables = {{"cQtydec", session.settings[setting::quantityDecimals]},
                          {"cPridec", session.settings[setting::priceDecimals]},
                          {"cAmodec", session.settings[setting::amountDecimals]},
                          {"cCtmpo", number}}};
}

ReportKind purchaseArrivals() {
    return {
        .caption = "客戶訂單採購預定到貨明細表",
        .criteria = rows({{key(salc::ctmpo, "客戶訂單", customerPurchaseOrder).width(30)}, {dataGroupBox()}}),
        .layout = "rpsppg",
        .run = purchasesForOrder,
    };
}

} // namespace

void registerPurchaseArrivals(FormRegistry& forms) {
    forms.add("psppg", purchaseArrivals);
}

} // namespace qnvex::salesdocs
