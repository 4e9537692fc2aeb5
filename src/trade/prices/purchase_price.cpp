/*
 * Picks the unit price for a purchase line by one of four rules. Two read the price of the latest
 * stored line for the supplier and the goods, and two convert a cost on the goods record into the
 * order's currency. The prices read from stored lines are returned as they are, so `rate` and
 * `decimals` act on the costs alone.
 */
#include "trade/prices/purchase_price.h"

#include "core/settings/prices.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"

namespace qnvex::trade {

PurchasePriceRule purchaseOrderPriceRule(const Settings& settings) {
    // The option number is the enumerator's position, so their order must stay: 0 is averageCost
    // and 3 is standardCost.
    return PurchasePriceRule(int(settings[setting::purchaseOrderPriceRule]));
}

Decimal purchasePrice(Store& store, PurchasePriceRule rule, const QString& supplier, const Decimal& rate,
                      const Row& goodsRecord, int decimals) {
    const QString code = goodsRecord[goods::goodno];
    // Of several on the latest date, the one stored last.
    switch (rule) {
    case PurchasePriceRule::lastOrderPrice:
        return store.value(pitem::saleprice, from(pitem::table)
                                                 .where(pitem::goodno == code && pitem::supno == supplier)
                                                 .orderBy({pitem::datadate})
                                                 .reversed());
    case PurchasePriceRule::lastReceivingPrice:
        return store.value(ipitem::saleprice, from(ipitem::table)
                                                  .where(ipitem::goodno == code && ipitem::supno == supplier)
                                                  .orderBy({ipitem::tradedate})
                                                  .reversed());
    case PurchasePriceRule::standardCost:
        // The cost is divided by the rate: 64 at a rate of 32 gives 2. A rate of 0 counts as 1,
        // which keeps the division defined.
        return (goodsRecord[goods::scost] / (rate == 0 ? Decimal(1) : rate)).rounded(decimals);
    case PurchasePriceRule::averageCost:
        break;
    }
    return (goodsRecord[goods::cost] / (rate == 0 ? Decimal(1) : rate)).rounded(decimals);
}

} // namespace qnvex::trade
