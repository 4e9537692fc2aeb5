/*
 * Builds row reading and bulk insertion on the connection's own query and execute, and merges
 * index definitions that cover the same columns. Reads given together run one after another, each
 * row passed on with the position of its read.
 */
#include "platform/store/connection.h"

#include <algorithm>

namespace qnvex {

void Connection::queryCells(const Sql& sql, const CellVisitor& visit) {
    query(sql, [&](std::span<const Value> row) { visit(ValueCells(row)); });
}

void Connection::queryTogether(std::span<const Sql> reads, const PlacedCellVisitor& visit) {
    for (size_t read = 0; read < reads.size(); ++read)
        queryCells(reads[read], [&](const Cells& row) { visit(read, row); });
}

void Connection::insertAll(const TableDef& table, std::span<const Value> values) {
    constexpr size_t mostParameters = 30'000;
    const size_t columns = table.columns.size();
    // Only whole rows go into a statement: 7 columns give 4285 rows, or 29995 parameters. The max
    // keeps at least one row in each, so that the loop advances.
    const size_t perStatement = std::max<size_t>(1, mostParameters / columns) * columns;
    for (size_t first = 0; first < values.size(); first += perStatement) {
        const std::span<const Value> part = values.subspan(first, std::min(perStatement, values.size() - first));
        Sql sql;
        sql.parameters.reserve(part.size());
        sql << "INSERT INTO " << table;
        for (const ColumnDef& column : table.columns)
            sql << (&column == table.columns.data() ? " (" : ",") << column.name;
        sql << ") VALUES ";
        for (size_t at = 0; at < part.size(); ++at) {
            sql << (at == 0 ? "(" : at % columns == 0 ? "),(" : ",");
            sql.bind(part[at]);
        }
        execute(sql << ")");
    }
}

std::vector<TagDef> indexesOf(const TableDef& table) {
    std::vector<TagDef> indexes;
    for (const TagDef& tag : table.tags) {
        // Column order counts, so (a, b) and (b, a) stay two indexes. A repeat adds no index but
        // makes the kept one unique if either is.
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
