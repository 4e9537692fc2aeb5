#pragma once

// The customers' receipts as the reports of what came in read them: live and, with history ticked, carried forward,
// each with the money that it took in.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "platform/store/work_table.h"

namespace qnvex::reports {

/// What a receipt took in: cash, remittance, cheques and advances, as the receipt form's 實收 counts it (an allowance,
/// a return offset and the other payments are no money received), in the home currency at its rate.
inline constexpr auto moneyTaken = numberColumn("amount", 14, 3);

/// The receipts that `wanted` chooses, live and with history ticked carried forward, read at one moment in `order`:
/// each with `columns` and `moneyTaken`.
WorkTable receiptsTaken(Session& session, const Criteria& criteria, const Condition& wanted,
                        const std::vector<ColumnDef>& columns, const std::vector<ColumnDef>& order);

/// An amount of the receipt in the home currency at its rate, rounded to the amount decimals.
Decimal inHomeCurrency(Session& session, const Row& receipt, const Decimal& amount);

} // namespace qnvex::reports
