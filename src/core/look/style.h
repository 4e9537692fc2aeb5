#pragma once

namespace qnvex {

/// Gives the application its one look: widget style, typeface, colours and Qt's own texts in Traditional Chinese.
void applyHouseStyle();

} // namespace qnvex
