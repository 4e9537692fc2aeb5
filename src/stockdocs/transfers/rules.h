#pragma once

// What a transfer's lines know without a form.

#include "trade/prices/price_rule.h"

namespace qnvex::stockdocs {

/// The prices of a transfer line by setting 1:271, for the slip's customer and discount. `line` holds what was typed:
/// most rules fill only a price that is 0.
trade::Price transferPrice(Session& session, const Row& slip, const Row& line);

/// 整批折扣: the price of every line is the goods' list price, or its price at the customer's dealer level, at the
/// slip's discount.
void discountAllLines(Session& session, const Row& slip, std::vector<Row*> lines);

} // namespace qnvex::stockdocs
