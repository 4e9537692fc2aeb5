#pragma once

// The rules of receiving slips and purchase returns.

#include "trade/document/kind.h"

namespace qnvex::purchasing {

/// With lot numbers and the moving-average cost.
trade::DocumentKind receiving();
/// The package layout's: no lots, and a cost rule of its own.
trade::DocumentKind packageReceiving();

/// Gives a lot number to each line that has none, in the form that the settings choose.
void numberLots(Session& session, trade::Document& slip);

/// The choices of setting 2:162.
enum class PriceRule { averageCost, lastPrice, listPrice, standardCost };
/// What the last-price rule gives when the supplier has never delivered the goods.
enum class WithoutHistory { zero, averageCost };

/// A new line's unit price in the slip's currency.
Decimal receivingPrice(Store& store, PriceRule rule, WithoutHistory otherwise, const Row& slip, const Row& goodsRecord,
                       int decimals);
/// What this supplier has delivered of these goods, newest first, with the supplier's name.
Query deliveries(const QString& supno, const QString& goodno);

/// Purchase-order lines with what is still to come as their quantity, and their order's project.
WorkTable openOrderLines(Store& store, const Condition& which, std::vector<SortKey> order);

} // namespace qnvex::purchasing
