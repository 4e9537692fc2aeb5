#pragma once

#include "platform/store/store.h"
#include "schema/catalogue.h"

namespace qnvex {

/// A store in memory with every table and no rows.
inline Store emptyStore() {
    Store store = Store::inMemory();
    {
        Transaction transaction(store);
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                store.createTable(*table);
        transaction.commit();
    }
    return store;
}

} // namespace qnvex
