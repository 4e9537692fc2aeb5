#pragma once

// The rules of customer quotations, which move no counter.

#include "trade/document/kind.h"

namespace qnvex::salesdocs {

/// With the defaults of the handler and group, the unit profits, the totals and the lowest-price check.
trade::DocumentKind customerQuotation();

/// The lowest price at which the goods may be quoted to the customer: the goods' own, or by 2:376 the customer's for
/// them. 0 sets no limit.
Decimal lowestPriceOf(Store& store, const Settings& settings, const QString& customer, const QString& goodno);

/// Subtotal, cost, profit and lowest total of the lines, each line rounded to `decimals` before it is added, and the
/// margin. The tax is the header's business.
void totalQuotation(Row& header, const std::vector<Row>& lines, int decimals);
/// Profit over subtotal as a ratio, and 0 when nothing is charged.
Decimal marginOf(const Decimal& profit, const Decimal& amount);

} // namespace qnvex::salesdocs
