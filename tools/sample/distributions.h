#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Two distributions of the newest goods on file among three customers: the first shared out evenly and made into
/// orders, one of which has shipped in part today, to be invoiced, the second allotted by hand and not yet made into
/// orders.
void addDistributions(Session& session);

} // namespace qnvex::sample
