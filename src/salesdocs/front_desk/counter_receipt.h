#pragma once

// The receipt that pays a sale at the front desk, the till's and the tables' alike, written in the sale's own
// transaction.

#include "trade/document/document.h"
#include "trade/document/kind.h"

namespace qnvex::salesdocs::cashier {

/// Gives a kind of sales slips the till's receipt: each save writes the receipt of what the slip was paid, numbered, in
/// place of any that it had, and a delete takes it away with the stock. A slip of which nothing is paid yet has none.
void paidAtCounter(trade::DocumentKind& kind);

/// The receipt that pays a cashier's slip, or nothing.
std::optional<trade::Document> receiptOf(Store& store, const QString& slip);

} // namespace qnvex::salesdocs::cashier
