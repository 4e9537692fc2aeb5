#pragma once

// A voided invoice number stays in the register of voids, and the slip that held it is marked void.

#include "platform/store/store.h"

namespace qnvex::invoices {

/// Refuses a number that no slip and no register holds.
void checkVoidable(Store& store, const QString& number);
/// Marks the slips that hold the number void, or takes the mark back, in the caller's transaction.
void markVoided(Store& store, const QString& number, bool voided);

} // namespace qnvex::invoices
