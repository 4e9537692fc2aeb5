#pragma once

// The nationwide list of banks, loaded once from a file that takes the place of whatever list the firm has.

#include "core/session/session.h"

namespace qnvex::app::exchange {

/// Asks, lets the clerk choose a DBF file of banks, and puts its banks in place of every stored one, in the file's
/// order, in one transaction. A file without a bank code column is refused and nothing changes.
void importBankList(Session& session);

} // namespace qnvex::app::exchange
