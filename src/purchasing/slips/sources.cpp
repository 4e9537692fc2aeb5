// Where a slip's prices and lines come from.

#include "purchasing/slips/rules.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"

namespace qnvex::purchasing {

// Newest first: the ascending date order is reversed, and receivingPrice relies on this when it
// takes the first row as the last price.
Query deliveries(const QString& supno, const QString& goodno) {
    return from(ipitem::table)
        .leftJoin(sup::table, sup::supno == ipitem::supno)
        .select({ipitem::tradeno, ipitem::tradedate, ipitem::supno, sup::supname, ipitem::saleprice, ipitem::tradeqty,
                 ipitem::saleprice2, ipitem::discrate, ipitem::rem})
        .where(ipitem::supno == supno && ipitem::goodno == goodno)
        .orderBy({ipitem::tradedate})
        .reversed();
}

Decimal receivingPrice(Store& store, PriceRule rule, WithoutHistory otherwise, const Row& slip, const Row& goodsRecord,
                       int decimals) {
    if (rule == PriceRule::lastPrice) {
        if (const auto last = store.first(deliveries(slip[inp::supno], goodsRecord[goods::goodno])))
            return (*last)[ipitem::saleprice];
        // Any other choice falls through with the rule still lastPrice, which matches neither test
        // below and so reads goods::cost.
        if (otherwise == WithoutHistory::zero)
            return 0;
    }
    const auto& price = rule == PriceRule::listPrice      ? goods::listprice
                        : rule == PriceRule::standardCost ? goods::scost
                                                          : goods::cost;
    // Prices of the goods record are divided by the slip's rate: 300 at a rate of 30 gives 10. A
    // last price returned above does not pass through here.
    return (goodsRecord[price] / trade::rateOf(slip)).rounded(decimals);
}

WorkTable openOrderLines(Store& store, const Condition& which, std::vector<SortKey> order) {
    WorkTable lines = store.fetch(from(pitem::table)
                                      .leftJoin(po::table, po::pono == pitem::pono)
                                      .alsoSelect({po::caseno})
                                      .where(which && pitem::tradeqty > pitem::shipqty)
                                      .orderBy(std::move(order)));
    // The filter lets through only lines with more ordered than shipped, so the rest stays above
    // zero: 100 less 30 leaves 70. shipqty itself is unchanged, and taking it off again would
    // count it twice.
    for (Row& line : lines)
        line.add(pitem::tradeqty, -line[pitem::shipqty]);
    return lines;
}

} // namespace qnvex::purchasing
