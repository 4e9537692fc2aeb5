#pragma once

#include "framework/grid/grid_rows.h"

#include <map>
#include <optional>

namespace qnvex {

/// Every row of a query in one order, of which only the pages that come into view are read. A page is read by key
/// from the nearest row whose place is known, so that a list of a hundred thousand opens as fast as one of a hundred.
class KeyedRows : public GridRows {
public:
    KeyedRows(Store& store, Query query, int pageSize = 50);

    /// Counts the rows again, in this order, and forgets what was read.
    void sortBy(const ColumnDef& column);
    /// The place of the first row that does not sort before the value; size() when there is none.
    int seek(const Value& value);
    /// The place of the row; 0 when there is no such row.
    int indexOf(RowId id);

    ShapePtr shape() const override { return shape_; }
    int size() const override { return size_; }
    /// A blank row past the rows that are there now.
    Row& at(int index) override;

private:
    struct Known {
        int index;
        Position position; // empty before the first row and after the last
    };

    /// How many rows sort before the position, of a row or just before the rows of its first value.
    int placeOf(const Position& position, bool ofARow);
    /// How many rows follow the position in the query's order, up to `most`, or all of them.
    qint64 countAfter(const Query& query, const Position& position, std::optional<qint64> most);
    void read(int start);
    /// Where the row stands that is `rows` further on from `from`, or the last one when there are fewer.
    Position skipped(const Query& query, Position from, int rows);

    Store& store_;
    Query query_;
    Query sorted_;
    Query counted_; // the same rows, counted without what they look up
    ColumnDef column_;
    ShapePtr shape_;
    int pageSize_;
    int size_ = 0;
    std::map<int, std::vector<Row>> pages_; // by the place of their first row
    std::map<int, Position> known_;
    Row blank_;
};

} // namespace qnvex
