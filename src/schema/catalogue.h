#pragma once

#include "platform/store/definitions.h"

namespace qnvex {

struct Database {
    Name name;
    std::span<const TableDef* const> tables; // in the order of creation
    std::span<const ViewDef* const> views;
};

std::span<const Database> databases();

/// Null when there is none of that name.
const Database* findDatabase(const Name& name);
const TableDef* findTable(const Name& name);

/// The history table that the live table's rows are carried forward to (`houtp` of `outp`); null where it has none.
const TableDef* historyTwin(const TableDef& live);
/// The live table, or where `carried` its history twin, which it must have.
const TableDef& liveOrTwin(const TableDef& live, bool carried);

/// The table that a schema column belongs to.
const TableDef& tableOf(const ColumnDef& column);

} // namespace qnvex
