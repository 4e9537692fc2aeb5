#pragma once

// The customers' second screen, as an ordering screen keeps it: an entry for each line that a touch added, when the
// screen lists the lines (8:390), and the summary of the current line and the order's total.

#include "core/session/session.h"
#include "salesdocs/front_desk/order.h"

namespace qnvex::salesdocs::touch {

/// Whether the customer display is the second screen rather than the pole display (3:91).
bool showsSecondScreen(const Settings& settings);

/// Appends an entry for each line, as the lines are now.
void addScreenEntries(const Session& session, const std::vector<Row>& lines, const Decimals& decimals);

/// Every row of the screen's state shows `line` and the order's figures.
void showScreenSummary(const Session& session, const Row& line, const OrderTotals& figures, const Decimals& decimals);

} // namespace qnvex::salesdocs::touch
