#pragma once

#include "platform/store/store.h"
#include "support/transacted.h"

#include <span>

namespace qnvex {

/// Blows on the first write to any of `tables` beyond those it allows, as a disk that fails in the middle of a save
/// would: `allow(n)` lets the next n writes through. The count is rolled back with the work that the write was part of,
/// so each attempt starts from the same place.
class WriteFuse {
public:
    WriteFuse(Store& store, std::span<const TableDef* const> tables) : store_(store), tables_(tables) {
        transacted(store, [&] {
            store.execute({"CREATE TEMP TABLE fuse (writes)"});
            store.execute({"INSERT INTO fuse VALUES (0)"});
            for (const TableDef* table : tables)
                for (const std::string event : {"INSERT", "UPDATE", "DELETE"})
                    store.execute(Sql{"CREATE TEMP TRIGGER " + event + "_" + std::string(table->name.view()) +
                                      " BEFORE " + event + " ON "}
                                  << table->name
                                  << " BEGIN SELECT RAISE(ABORT, 'blown') FROM fuse WHERE writes = 0;"
                                     " UPDATE fuse SET writes = writes - 1; END");
        });
    }

    void allow(int writes) {
        transacted(store_, [&] { store_.execute(Sql{"UPDATE fuse SET writes = "}.bind(writes)); });
    }

    /// Every value of the tables, to compare before and after.
    QList<Value> everything() const {
        QList<Value> values;
        for (const TableDef* table : tables_)
            for (const Row& row : store_.fetch(from(*table)))
                values << row.values();
        return values;
    }

private:
    Store& store_;
    std::span<const TableDef* const> tables_;
};

} // namespace qnvex
