#pragma once

// The receiving lines of the purchase rankings, live and, when the criteria ask for them, carried forward, read at one
// moment. Conditions are written on `ipitem` and `sup`, and hold for `hipitem` too. With the history tables in use,
// lines of documents carried forward as opening balances are left out: they were not received in the period.

#include "core/output/criteria.h"
#include "core/session/session.h"

namespace qnvex::reports {

struct ReceivedLines {
    Condition wanted;
    /// Only the lines of suppliers on file, each with its `supname`.
    bool ofKnownSuppliers = false;
    /// Columns that the report's own code reads, beyond what the layout prints.
    std::vector<ColumnDef> needs = {};
};

WorkTable receivedLines(Session& session, const Criteria& criteria, const ReceivedLines& query);

/// What a receiving line counts for: its quantity times its price in home currency, rounded to 1:252. The tax has no
/// part in it, whatever 2:150 says.
Decimal receivedAmount(const Session& session, const Row& line);

} // namespace qnvex::reports
