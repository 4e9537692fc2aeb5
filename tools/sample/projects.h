#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Each receipt that wrote off only slips of one project is charged to that project, as the clerk who took it would
/// have done. The suppliers of each project are paid for its first receiving slips apart, by remittance a month after
/// the goods came, each payment charged to the project. Every third tasting is held in the renovated shop, and its
/// material issue is charged to the renovation.
void chargeToProjects(Session& session);

} // namespace qnvex::sample
