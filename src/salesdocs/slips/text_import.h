#pragma once

// Slips that other systems write as text, a line per slip line, in the fixed columns that the settings describe.

#include "core/session/session.h"

namespace qnvex::salesdocs {

/// Where a field that the settings choose lies in a line, counted in Big5 bytes from 0.
struct ImportField {
    ColumnDef column; // of `outp` or `opitem`
    int start;
    int length;
};
/// The chosen fields of the header and of the lines alike, in the order of the settings.
std::vector<ImportField> chosenFields(const Settings& settings);

/// Whether the settings choose any field at all.
bool getoinchk(const Settings& settings);

/// Both have only the columns that the settings choose, so that the others stay as they are in the slip.
struct ImportedSlip {
    Row header;
    WorkTable lines;
};

/// The header is that of the first line. A bad line refuses the whole file and is named.
ImportedSlip getoin(Session& session, const QString& path);

} // namespace qnvex::salesdocs
