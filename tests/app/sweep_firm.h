#pragma once

#include "support/test_firm.h"
#include "trade/carry_forward/carry_forward.h"

namespace qnvex::app {

/// The sample firm, and a row of each thing that a report lists and that firm does not keep, or not today: numbered
/// past the firm's own documents of its kind.
void fillSweepFirm(TestFirm& firm);

/// The day halfway between the first and the last sales slip of the firm.
Date middleOfSales(Store& store);
/// Carries every kind of document forward up to the day, which the closing date has reached.
trade::CarriedForward carryForwardUntil(Session& session, Date until);

} // namespace qnvex::app
