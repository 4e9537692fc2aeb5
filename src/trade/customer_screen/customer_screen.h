#pragma once

// The customer's second screen is a program of its own that reads two small tables in the working folder: the state
// of the screen with the figures of the slip being entered, and the slip's lines. The shop front writes them.

#include "platform/store/column.h"

#include <QDir>

#include <vector>

namespace qnvex::trade::customer_screen {

inline constexpr auto datadate = dateColumn("datadate");
/// Above 0 while the second screen runs; `stopped` once it has been told to end.
inline constexpr auto autoexit = integerColumn("autoexit");
inline constexpr int stopped = -1;
inline constexpr int running = 1;

/// One row: the lines of text, the number of items and the amounts that the screen shows.
const std::vector<ColumnDef>& stateColumns();
/// A row for each line of the slip.
const std::vector<ColumnDef>& lineColumns();

QString statePath(const QDir& workingFolder);
QString linesPath(const QDir& workingFolder);

} // namespace qnvex::trade::customer_screen
