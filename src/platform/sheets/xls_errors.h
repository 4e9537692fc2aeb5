#pragma once

// The older binary workbook keeps a cell whose formula failed as an error code, which its reading library gives back as
// the number 1 or 0, like a ticked box. The codes are found here, in the records of the file itself.

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace qnvex::sheets {

/// The cells of the first worksheet that hold an error, by row and column (both from 0), each with the error as a
/// spreadsheet shows it ("#DIV/0!"). A file whose structure cannot be followed gives none: its reading says the rest.
std::map<std::pair<int, int>, QString> errorCells(const QByteArray& file);

} // namespace qnvex::sheets
