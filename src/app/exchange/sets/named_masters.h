#pragma once

// Slips of another installation name customers, suppliers and goods by their codes. A code that this firm has no
// record of is stored as it came, and the slip then shows no name for it; a code that this firm has under another name
// than the file gives puts the slip on another party here. The clerk is told of both before anything is stored.

#include "core/session/session.h"

#include <span>

namespace qnvex::app::exchange {

/// A column of a file that names a record of a master, as a slip's `ctmno` names its customer.
struct NamedMaster {
    int file = 0; // among the files of the set
    Name column;
    const TableDef* master;
    ColumnDef key;
    QString what; // as the clerk calls it, "客戶"
    /// The column of a file that may carry the record's name beside its code, as the tables of another installation
    /// may, and the master's name that it is held to.
    Name nameColumn = {};
    ColumnDef masterName = {};
};

/// What the rows of the files name that the store does not have as they name it: a line for each kind, each empty
/// when there is nothing to tell.
struct UnmatchedMasters {
    /// The codes that the store lacks.
    QString missing;
    /// The codes that it has under another name than the file gives: "客戶:C1 大安水電行(本公司為 客戶甲)".
    QString renamed;
};

UnmatchedMasters unmatchedMasters(Store& store, std::span<const NamedMaster> names, std::span<const WorkTable> files);

/// Whether the import goes on: where codes are missing or name another record here, the clerk is asked, with No as
/// the default.
bool goesOnWithout(Session& session, std::span<const NamedMaster> names, std::span<const WorkTable> files);

/// The customer, supplier or goods item that a column of that name in a file names.
NamedMaster customerIn(int file);
NamedMaster supplierIn(int file);
NamedMaster goodsIn(int file);

} // namespace qnvex::app::exchange
