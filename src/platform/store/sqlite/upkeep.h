#pragma once

// What is done to a store's file as a whole. The stores must be SQLite's; attached files take no part.

#include "platform/store/store.h"

namespace qnvex::sqlite {

/// Makes `target` what `source` is at this moment, in one transaction: whatever stops the work, `target` is wholly old
/// or wholly new. Others may go on working in `source`; their commits wait meanwhile.
void overwrite(Store& target, Store& source);
/// Copies the store into a file. One that is there is replaced only by a complete copy.
void backUp(Store& store, const QString& path);

enum class Check {
    pages, // every page is sound: quick, but an index that disagrees with its table passes
    whole, // also every index against its table
};
/// Fails as `damaged` unless the store passes the check.
void checkIntegrity(Store& store, Check check = Check::whole);
void rebuildIndexes(Store& store, const TableDef& table);
/// Gives the room of deleted rows back. Ids and stored order stay.
void compact(Store& store);

QStringList tableNames(Store& store);
/// Those of the table's columns that the file has, which an older one may lack. None when it lacks the table.
std::vector<ColumnDef> storedColumns(Store& store, const TableDef& table);
/// Brings a table that the catalogue does not describe over from another file, with its indexes and rows.
void adoptTable(Store& store, const QString& path, const QString& table);

struct Outcome {
    WorkTable rows; // named by the statement; each value is of the kind that it was stored as
    qint64 changed = 0;
};
/// Runs a statement that a person typed.
Outcome run(Store& store, const Sql& statement);

} // namespace qnvex::sqlite
