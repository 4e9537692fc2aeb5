#pragma once

#include "support/test_firm.h"

namespace qnvex::app {

/// The sample firm, and a row of each thing that a report lists and that firm does not keep, or not today: numbered
/// past the firm's own documents of its kind.
void fillSweepFirm(TestFirm& firm);

} // namespace qnvex::app
