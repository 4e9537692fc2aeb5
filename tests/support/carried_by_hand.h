#pragma once

// A document moved into its history twins as the carry-forward moves it, for a story about what names it afterwards.

#include "platform/store/store.h"
#include "schema/catalogue.h"
#include "support/transacted.h"

namespace qnvex {

/// Moves the rows of each table whose `number` column holds `value` into the table's twin carried forward.
inline void carryByHand(Store& store, std::initializer_list<const TableDef*> tables, const ColumnDef& number,
                        const QString& value) {
    transacted(store, [&] {
        for (const TableDef* table : tables) {
            const TableDef& twin = *historyTwin(*table);
            ColumnDef named = number;
            named.table = table->name;
            for (const Row& row : store.fetch(from(*table).where(named == value)))
                transacted(store, [&] { store.insert(twin, Row(twin).copyFrom(row)); });
            transacted(store, [&] { store.remove(*table, named == value); });
        }
    });
}

} // namespace qnvex
