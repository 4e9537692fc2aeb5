#pragma once

// The documents that delivered a line of an order, as the reports of delivery print them below the line.

#include "platform/values/date.h"
#include "platform/values/decimal.h"

#include <QString>
#include <vector>

namespace qnvex {
class Session;
}

namespace qnvex::trade {

/// One line of a slip that delivered some of an order line.
struct Delivery {
    Date date;
    QString number;
    Decimal quantity;
};

/// A heading in the words for the slips (銷貨, 進貨), a rule, and a line for each slip: its date in the session's
/// style and its number, each in 10 places, and the quantity in the quantity decimals. Every line ends in a carriage
/// return alone.
QString deliveryText(const Session& session, const QString& slips, const std::vector<Delivery>& deliveries);

} // namespace qnvex::trade
