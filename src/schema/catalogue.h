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

/// The table that a schema column belongs to.
const TableDef& tableOf(const ColumnDef& column);

} // namespace qnvex
