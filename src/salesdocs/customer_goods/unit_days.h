#pragma once

// 產品單位天數: how many days one unit of a goods item lasts a customer, worked out from how often the customer bought
// it and how much each time, for the refill date that a sales line takes from the customer's goods list.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "platform/store/work_table.h"

namespace qnvex::salesdocs {

namespace unit_days {
inline constexpr auto buys = integerColumn("buys");           // days on which the customer bought the goods
inline constexpr auto bought = numberColumn("buyqty", 16, 3); // all but the last day's quantity
inline constexpr auto span = integerColumn("spanday");        // days from the first buy to the last
inline constexpr auto before = numberColumn("oldday", 14, 4);
inline constexpr auto after = numberColumn("newday", 14, 4);
} // namespace unit_days

/// The goods lines of the customers' lists chosen by `wanted` (on `cgitem`) whose days per unit the customer's sales
/// of `from` to `to`, filed as `filings` say, give otherwise than stored: the days between the first and the last day
/// on which the customer bought the goods, over what was bought on all those days but the last, which the last day's
/// buy has yet to use. A goods item bought on fewer than two days, or whose earlier buys have no quantity, is left as
/// it stands.
WorkTable previewUnitDays(Session& session, const Condition& wanted, Date begins, Date ends,
                          const std::vector<Filed>& filings);

/// Writes the preview's days in one transaction, after finding each line still as the preview read it, and logs each
/// change. Returns the count of lines changed.
int applyUnitDays(Session& session, const WorkTable& preview, const QString& program);

} // namespace qnvex::salesdocs
