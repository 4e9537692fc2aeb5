#include "platform/store/connection.h"

#include <algorithm>

namespace qnvex {

void Connection::queryCells(const Sql& sql, const CellVisitor& visit) {
    query(sql, [&](std::span<const Value> row) { visit(ValueCells(row)); });
}

std::vector<TagDef> indexesOf(const TableDef& table) {
    std::vector<TagDef> indexes;
    for (const TagDef& tag : table.tags) {
        const auto twin = std::ranges::find_if(
            indexes, [&](const TagDef& earlier) { return std::ranges::equal(earlier.columns, tag.columns); });
        if (twin == indexes.end())
            indexes.push_back(tag);
        else
            twin->unique |= tag.unique;
    }
    return indexes;
}

} // namespace qnvex
