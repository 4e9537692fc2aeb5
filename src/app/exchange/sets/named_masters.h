#pragma once

// Slips of another installation name customers, suppliers and goods by their codes. A code that this firm has no
// record of is stored as it came, and the slip then shows no name for it: the clerk is told which before anything is
// stored.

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
};

/// The codes that the rows of the files name and the store lacks, a line for each kind; empty when it has them all.
QString missingMasters(Store& store, std::span<const NamedMaster> names, std::span<const WorkTable> files);

/// Whether the import goes on: where codes are missing, the clerk is asked, with No as the default.
bool goesOnWithout(Session& session, std::span<const NamedMaster> names, std::span<const WorkTable> files);

/// The customer, supplier or goods item that a column of that name in a file names.
NamedMaster customerIn(int file);
NamedMaster supplierIn(int file);
NamedMaster goodsIn(int file);

} // namespace qnvex::app::exchange
