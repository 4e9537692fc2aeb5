#pragma once

// The unit price that a purchase order proposes for a line that has none.

#include "core/session/session.h"

namespace qnvex::trade {

/// The choices of setting 4:248.
enum class PurchasePriceRule { averageCost, lastOrderPrice, lastReceivingPrice, standardCost };

PurchasePriceRule purchaseOrderPriceRule(const Settings& settings);

/// In the order's currency, at `rate`, for the supplier's goods. The last prices are taken as they were stored, and are
/// 0 where the supplier has none for the goods.
Decimal purchasePrice(Store& store, PurchasePriceRule rule, const QString& supplier, const Decimal& rate,
                      const Row& goodsRecord, int decimals);

} // namespace qnvex::trade
