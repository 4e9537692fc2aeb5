#pragma once

#include "platform/store/store.h"

#include <vector>

namespace qnvex {

/// Each line of the table `times` more, alike in every column but its number on the slip, moved by 100 a copy: what a
/// report adds up grows with them, while the rows that a store adding up for it sends must not.
inline std::vector<Row> copiesOfEachLine(Store& store, const TableDef& table, int times) {
    std::vector<Row> lines;
    store.forEachOwned(from(table), [&](Row& line) { lines.push_back(line); });
    std::vector<Row> copies;
    for (int more = 1; more <= times; ++more)
        for (const Row& line : lines) {
            Row copy(table);
            for (const ColumnDef& column : table.columns)
                copy.setValue(column.name, line.value(column.name));
            copies.push_back(copy.setValue("pkno", line.value("pkno").toDecimal() + 100 * more));
        }
    return copies;
}

} // namespace qnvex
