#pragma once

// The rows of the receiving and return reports. Conditions are written on `inp` and `ipitem`, and hold for returns and
// for carried-forward slips too. Opening slips are left out, and rows come by date and number.

#include "core/output/criteria.h"
#include "platform/store/row_stream.h"
#include "platform/store/store.h"

namespace qnvex::purchasing {

// Each reads the documents carried forward too where the criteria's 參考歷史 is ticked.

/// Headers, with the supplier's `supname` and its tax id as `supidno`.
WorkTable gatherSlips(Store& store, const Condition& wanted, const Criteria& criteria);

/// Lines, with `supname`, `goodname`, the goods' unit as `gunit` and some of their header. A slip's `tax` stands on
/// the last of its listed lines, so that a sum counts it once.
WorkTable gatherReceivedLines(Store& store, const Condition& wanted, const Criteria& criteria);
WorkTable gatherReturnedLines(Store& store, const Condition& wanted, const Criteria& criteria);

/// The receiving lines read a part at a time as the pages are laid out, in the same order and with each slip's tax on
/// the last of its lines, with only the columns that the layout reads; with history ticked, the carried-forward lines
/// among them.
std::shared_ptr<RowStream> receivedLineStream(Store& store, const Criteria& criteria, const Condition& wanted);
/// Whether any receiving line that `wanted` takes is in another currency, which shows the lists' currency column.
bool anyReceivedInOtherCurrency(Store& store, const Condition& wanted, const Criteria& criteria);
/// The same of lines held.
bool anyInOtherCurrency(const WorkTable& lines);

} // namespace qnvex::purchasing
