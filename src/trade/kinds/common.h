#pragma once

// What the kinds of several families share, for the files of this folder alone.

#include "trade/kinds/kinds.h"
#include "trade/posting/stock_checks.h"

namespace qnvex::trade::kinds {

/// What receipts, payments, invoices and vouchers write. All four slip tables use the same names.
ForeignColumns settledBy(std::vector<ColumnDef> alsoShared);

/// A return is not yet offset until a write-off takes it, whatever way it was made.
void markUnsettled(Session&, Document& returned);

/// A layout without a lot cell still keeps the lots up: its lines move the blank lot, or take from the lots that hold
/// their goods.
DocumentKind simplified(DocumentKind kind, PostedMarks leftOut = {});

void setShortageChecks(DocumentKind& kind, const std::vector<StockLevel>& levels);

/// A slip made from a counter sale or a counter check is changed and removed only with what made it.
void keepConsignmentSlips(DocumentKind& kind);

/// Goods stand at a customer's counter, or come from one: without a customer they would stand nowhere.
void refuseWithoutCounter(const Row& header);

} // namespace qnvex::trade::kinds
