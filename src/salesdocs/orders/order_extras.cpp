/*
 * Leaving the discount box prices the lines that have goods but a zero price, then adds the order
 * up again.
 */
#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "salesdocs/orders/order_form.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {

/// Under setting 1:262 "4", the whole order's discount prices the lines that have no price yet.
Field OrderForm::discountField() {
    return field(salc::discrate, "折    數%")
        .width(6)
        .skipped()
        .shownIf(trade::orderPriceRule(settings) == trade::PriceRule::slipRate)
        .onLeave([this] { priceAtOrderDiscount(); });
}

// Where no price is found the line stays at zero, so it is tried again the next time the box is
// left. Lines with a price are not touched, even when the discount changes.
void OrderForm::priceAtOrderDiscount() {
    for (Row& line : items)
        if (trade::hasGoods(line) && line[sitem::saleprice] == 0)
            line.set(sitem::saleprice,
                     trade::priceOf(session, questionFor(line), trade::PriceRule::slipRate, trade::pricing::orderCell)
                         .price.value_or(0));
    subtotal();
    lineGrid().select(0);
}

} // namespace qnvex::salesdocs
