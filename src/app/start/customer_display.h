#pragma once

#include <QDir>

namespace qnvex::app {

/// Clears the two files that the customer display program reads, which tells it to close. Missing ones are made.
void stopCustomerDisplay(const QDir& folder);

} // namespace qnvex::app
