#pragma once

#include "platform/store/definitions.h"

namespace qnvex {

/// The tables whose rows the saves of documents change where they stand, as the stock that a line moves: their tables
/// say so (`updated_in_place`, with what changes them). On a server their pages keep room, so that a row changed there
/// stays in its page and its indexes are not written again.
std::span<const TableDef* const> tablesUpdatedInPlace();

} // namespace qnvex
