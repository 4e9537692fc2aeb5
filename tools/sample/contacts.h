#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Visit cards with their talks, the to-do list and the bulletin board, notices on the suppliers' quotes, and a sale
/// of today with accessories and refills dated from the customer's list of goods. Made once the documents are.
void addContacts(Session& session);

} // namespace qnvex::sample
