/*
 * Looks up databases, tables and the tables of columns by name, walking the databases in order
 * until the first match. The plain lookups answer null for an unknown name, while liveOrTwin and
 * tableOf throw std::logic_error.
 */
#include "schema/catalogue.h"

#include <algorithm>

namespace qnvex {
namespace {

// `list` picks which of a Database's spans is searched, so &Database::tables makes this a table
// lookup.
template <class Definition>
const Definition* find(std::span<const Definition* const> Database::*list, const Name& name) {
    for (const Database& database : databases())
        if (const auto found = std::ranges::find(database.*list, name, &Definition::name);
            found != (database.*list).end())
            return *found;
    return nullptr;
}

} // namespace

const Database* findDatabase(const Name& name) {
    const auto all = databases();
    const auto found = std::ranges::find(all, name, &Database::name);
    // The pointer leads into the databases' own array and not into the local span, so it outlives
    // this call.
    return found == all.end() ? nullptr : &*found;
}

const TableDef* findTable(const Name& name) {
    return find(&Database::tables, name);
}

const TableDef* historyTwin(const TableDef& live) {
    return findTable(QString("h") + live.name.toString());
}

const TableDef& liveOrTwin(const TableDef& live, bool carried) {
    if (!carried)
        return live;
    if (const TableDef* twin = historyTwin(live))
        return *twin;
    throw std::logic_error("the table " + std::string(live.name.view()) + " has no history twin");
}

const TableDef& tableOf(const ColumnDef& column) {
    if (const TableDef* table = findTable(column.table))
        return *table;
    throw std::logic_error("the column " + std::string(column.name.view()) + " belongs to no table");
}

} // namespace qnvex
