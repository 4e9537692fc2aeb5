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
    /// Its conditions reach none of the lines' indexes, so that every line of the file is read: a reading that adds
    /// the lines up may then read them in stretches of the file at once.
    bool wholeFile = false;
};

WorkTable receivedLines(Session& session, const Criteria& criteria, const ReceivedLines& query);

/// What the lines of a goods item come to: their quantity, and their amounts (receivedAmount) added up.
using ReceivedTotalVisitor = std::function<void(const QString& goods, const Decimal& quantity, const Decimal& amount)>;
/// The same lines added up by goods item, for a report that reads nothing else of them: read in the file's order, as
/// the engine holds them, in stretches at once where the query reads the whole file. A goods item may be visited
/// once for each stretch, in no order.
void forEachReceivedTotal(Session& session, const Criteria& criteria, const ReceivedLines& query,
                          const ReceivedTotalVisitor& visit);

/// What a receiving line counts for: its quantity times its price in home currency, rounded to 1:252. The tax has no
/// part in it, whatever 2:150 says.
Decimal receivedAmount(const Session& session, const Row& line);
/// The same of each line of a question to the store, for a store that adds up many lines' amounts itself.
Term receivedAmountTerm(const Session& session);

} // namespace qnvex::reports
