#pragma once

#include "platform/store/store.h"

namespace qnvex {

/// Rows of a table or view, buffered: changes stay in memory until they are written back or reverted.
/// It holds all rows (the lines of a slip), a growing list of pages (a picker), or the one row that it was moved to
/// (a header). Any reading drops the changes that were not written.
class Cursor {
public:
    /// Starts empty. `source` is asked at every reading, so the query follows its parameters.
    Cursor(Store& store, std::function<Query()> source);
    Cursor(Store& store, const Query& query);

    void requery();
    /// Reads the first page; fetchMore() adds the next, going by key rather than by offset.
    void requery(int pageSize);
    bool hasMore() const;
    void fetchMore();
    /// Holds no row.
    void clear();

    // Each holds just the row that it moved to. Where there is none it returns false and changes nothing.
    // Steps go from the order key that the held row was read with, so they work after that row is deleted.
    bool first();
    bool last();
    bool next();
    bool previous();
    /// The first row that passes.
    bool seek(const Condition& condition);

    const ShapePtr& shape() const;
    const TableDef& table() const;
    int size() const;
    bool empty() const { return size() == 0; }
    /// References last until a row is added or removed.
    Row& operator[](int index) { return rows_[index]; }
    const Row& operator[](int index) const { return rows_[index]; }
    auto begin() { return rows_.begin(); }
    auto end() { return rows_.end(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    Row& append();
    /// A new row with the source's values, by column name.
    Row& append(const Row& source);
    Row& insert(int index);
    void remove(int index);
    void removeIf(const std::function<bool(const Row&)>& test);
    /// Orders the buffer, stably.
    void sort(const std::vector<SortKey>& keys);
    /// A copy of the rows as they are now, ids included.
    WorkTable rows() const;

    /// The row as it was read; null for an appended one.
    const Row* original(int index) const;
    bool isChanged() const;
    void revert();

    enum class Write {
        checked, // fails with a conflict when someone else changed a column that we changed
        forced,  // our changed columns win
    };
    /// Writes by row id: deletes, then changed columns, then new rows. A changed row that is gone is a conflict in
    /// either mode. The buffer counts as stored only once the outermost transaction commits, so after a failure
    /// everything typed is still here and can be written again. A read-only view writes nothing.
    void writeBack(Write mode = Write::forced);

private:
    std::vector<Row> rows_;
};

} // namespace qnvex
