#pragma once

// The rules of customer orders.

#include "trade/document/kind.h"
#include "trade/prices/price_rule.h"

namespace qnvex::salesdocs {

/// Holds its goods back from the order stock and charges its project's budget. An order without customer or lines is
/// saved as it stands.
trade::DocumentKind customerOrder();
/// The same orders as the packing form saves them: lines without a quantity are dropped, the tax is in whole units,
/// and neither clerk, data group nor log is filled in.
trade::DocumentKind packingOrder();

/// The order's total in home currency, as its project's budget counts it.
Decimal chargedToProject(const Session& session, const Row& header);

/// The price of an order line by setting 1:262, in one of the order's routes. `slipRate` is the order's discount.
trade::Price orderPrice(const Session& session, const trade::PriceQuestion& question,
                        const trade::PriceOptions& options);

/// The batch fills overwrite a line's price by most rules, but the dealer and customer prices only fill one that has
/// none.
void priceBrought(const Session& session, const trade::PriceQuestion& question, Row& line);

/// A line's goods whose price is below their standard cost, for the warning of setting 2:231.
bool isBelowCost(Store& store, const Row& line);

} // namespace qnvex::salesdocs
