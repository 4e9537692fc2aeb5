#pragma once

#include <QColor>

namespace qnvex {

/// Gives the application its one look: widget style, typeface, colours and Qt's own texts in Traditional Chinese.
void applyHouseStyle();

/// The settings hold a colour as blue, green, red. This converts either way.
inline QColor swapRedAndBlue(const QColor& colour) {
    return {colour.blue(), colour.green(), colour.red()};
}

} // namespace qnvex
