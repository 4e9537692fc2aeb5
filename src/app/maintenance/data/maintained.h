#pragma once

#include "core/settings/settings.h"
#include "schema/catalogue.h"

namespace qnvex::app {

/// Is told after each table of a run.
using TableProgress = std::function<void(int done, int total)>;

/// Whether a linked system holds the database's data, so that maintenance leaves it alone.
bool isLeftOut(const Settings& settings, const Name& database);
/// Whether it is one of the databases that every firm has, rather than an optional module's.
bool isBasic(const Name& database);

struct ListedTable {
    QString name; // as a typed command must spell it
    const TableDef* table;
};
/// The tables that the re-index goes through, in its order.
std::vector<ListedTable> listedTables(const Settings& settings);

} // namespace qnvex::app
