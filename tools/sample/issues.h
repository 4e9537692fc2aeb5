#pragma once

#include "sample/documents.h"

namespace qnvex::sample {

/// Goods issued from the head warehouse's newest lots for a tasting event, each drawn against a purchase order that
/// brought it, as the material-issue form saves them; two days later what came back unopened is taken into stock again
/// by a receipt drawn from the issue.
void holdTasting(Session& session, const Masters& masters, Stockroom& stockroom, Dice& dice, Date date);

} // namespace qnvex::sample
