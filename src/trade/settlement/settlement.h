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

/// Refuses a quick receipt that cannot succeed, before anyone is asked for money.
void checkCollectable(Session& session, const Row& slip);

/// Stores today's write-off of one sales slip, and returns the slip as it then stands. `payment` is a row of `cashin`
/// with `totpay` and the ways in which that was paid. Refuses more than is unpaid by then.
/// `annotate` may note on the slip how it was paid, in the same transaction.
Row collect(Session& session, const QString& slipNumber, const Row& payment,
            const std::function<void(Row& slip)>& annotate = {});

} // namespace qnvex::trade
