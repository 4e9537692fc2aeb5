#pragma once

#include "core/session/refusal.h"
#include "core/session/session.h"

namespace qnvex::trade {

/// Names a line of a file, counted from 0, and what is wrong with it.
Refusal badLine(qsizetype index, const QString& reason);

/// A text file in UTF-8 or Big5. Any other encoding, or a control character other than a tab or a line break, is
/// refused with the first line that shows it.
QString readTextFile(const QString& path);

/// Rows of `goodno`, `tradeqty` and `saleprice` from lines of "code,quantity,price", as handheld terminals and
/// spreadsheets write them. A tab serves for the comma, a barcode for the code; the price may be left out, and a code
/// alone counts one. A bad line refuses the whole text and is named.
WorkTable parseLines(Store& store, const QString& text);

} // namespace qnvex::trade
