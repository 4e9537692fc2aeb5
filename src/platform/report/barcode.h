#pragma once

#include "platform/report/pages.h"

namespace qnvex::report {

/// code128, code39, ean13 or qr.
bool isSymbology(const QString& name);

/// Draws the symbol with its quiet zones as large as the box allows, and under bars the text that they hold.
/// A text that the symbology cannot hold prints with a warning in place of the symbol.
void drawBarcode(Page& page, const QString& symbology, const QString& text, const QRectF& box, Band band);

} // namespace qnvex::report
