#pragma once

#include "sample/documents.h"

namespace qnvex::sample {

/// Sends a carton of each of a few goods from the newest lots of the head warehouse to a regional one, as the transfer
/// form saves it, where the lot can spare it.
void transferStock(Session& session, const Masters& masters, Stockroom& stockroom, Dice& dice, Date date,
                   int destination);

} // namespace qnvex::sample
