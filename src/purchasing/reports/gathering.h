#pragma once

// The rows of the receiving and return reports. Conditions are written on `inp` and `ipitem`, and hold for returns and
// for carried-forward slips too. Opening slips are left out, and rows come by date and number.

#include "platform/store/store.h"

namespace qnvex::purchasing {

/// Headers, with the supplier's `supname` and its tax id as `supidno`.
WorkTable gatherSlips(Store& store, const Condition& wanted, bool history);

/// Lines, with `supname`, `goodname`, the goods' unit as `gunit` and some of their header. A slip's `tax` stands on
/// the last of its listed lines, so that a sum counts it once.
WorkTable gatherReceivedLines(Store& store, const Condition& wanted, bool history);
WorkTable gatherReturnedLines(Store& store, const Condition& wanted, bool history);

} // namespace qnvex::purchasing
