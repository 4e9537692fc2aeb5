#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The lite ordering screen's side of the shop front: its menus' goods, with the set meal's items, the flavours, and
/// the counter seats of the lite table map. After the shop front's menus and goods.
void addLiteFront(Session& session);

} // namespace qnvex::sample
