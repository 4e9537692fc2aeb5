#pragma once

// The stock at customers' counters, worked out afresh from the documents that move goods there.

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// One source's lines, each joined to its header, and the customer whose counter a line moves: the counter takes what
/// the firm gives, the source's quantity times minus its sign.
struct CounterLines {
    const MovementSource& source;
    Query lines;
    Term customer;
};

/// Every source that moves goods at a customer's counter.
std::vector<CounterLines> counterLines();

/// What stood of the goods at the customer's counter at the end of the day, leaving out the count `withoutCount`.
Decimal counterStockAsOf(Session& session, const QString& customer, const QString& goods, Date until,
                         const QString& withoutCount = {});

} // namespace qnvex::trade
