#pragma once

// What receipts do to slips, returns and customers. The postings run inside the caller's transaction, and pass over a
// slip or a customer that is not on file.

#include "trade/document/kind.h"

namespace qnvex::trade {

/// Of a sales or receiving slip.
Decimal unpaidOf(const Row& slip);
/// Derives `unpay` and `clsmark` from the slip's total and what was paid.
void restateBalance(Row& slip);
/// The same rule as assignments of a set update, for every slip of `slips`: sales or receiving slips, which name
/// these columns alike.
std::vector<Selected> restatedBalances(const TableDef& slips);

/// Raises a customer's credit in use, by an amount in home currency.
void useCredit(Store& store, const QString& customer, const Decimal& amount);
/// What a sales slip takes of its customer's credit: its total in home currency.
Decimal creditTakenBy(const Session& session, const Row& slip);

} // namespace qnvex::trade
