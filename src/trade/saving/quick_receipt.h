#pragma once

// A quick receipt: a sales slip collected whole or in part from its own form, written as a write-off through the one
// save.

#include "core/session/session.h"

namespace qnvex::trade {

/// Refuses a quick receipt that cannot succeed, before anyone is asked for money.
void checkCollectable(Session& session, const Row& slip);

/// Stores today's write-off of one sales slip, and returns the slip as it then stands. `payment` is a row of `cashin`
/// with `totpay` and the ways in which that was paid. Refuses more than is unpaid by then.
/// `annotate` may note on the slip how it was paid, in the same transaction.
Row collect(Session& session, const QString& slipNumber, const Row& payment,
            const std::function<void(Row& slip)>& annotate = {});

} // namespace qnvex::trade
