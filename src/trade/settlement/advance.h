#pragma once

// The advance: money that a partner pays, or is paid, before there is a slip to settle, in cash, by a cheque or both,
// and perhaps against an order. It is one row, with no lines, saved and deleted by advanceKind() through trade::save
// and trade::erase; a later write-off spends what it left.

#include "trade/document/kind.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade {

/// A save undoes what the stored version moved and applies the new one, in its transaction: the partner's advance in
/// home currency, the balance of the advance's currency (appended when missing), and what the order has received.
/// The advance's cheque is a row of the cheque table of its number that is marked as an advance's (`cashino`
/// "0000"): a save writes it, keeping the state that the cheque has reached, and a changed number or a delete
/// removes the row that it replaced, unless another advance names that number too. A cashed cheque is neither
/// rewritten nor removed: the advance is then held to it (`holds/settlements.cpp`). The cheques of other documents are
/// never changed. A new advance needs a date, which its number follows.
DocumentKind advanceKind(const Ledger& ledger);

/// The cheque of that number on file, of whichever document, as the advance's two questions look it up.
std::optional<Row> chequeNumbered(Session& session, const Ledger& ledger, const QString& number);

/// Whether a cheque row is an advance's rather than a write-off's.
bool isAdvanceCheque(const Row& cheque);

} // namespace qnvex::trade
