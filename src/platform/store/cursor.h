#pragma once

#include "platform/store/store.h"

#include <unordered_map>

namespace qnvex {

/// Rows of a table or view, buffered: changes stay in memory until they are written back or reverted.
/// It holds all rows (the lines of a slip), a growing list of pages (a picker), or the one row that it was moved to
/// (a header). Any reading but fetchMore() drops the changes that were not written.
class Cursor {
public:
    /// Starts empty. `source` is asked at every reading, so the query follows its parameters.
    Cursor(Store& store, std::function<Query()> source);
    Cursor(Store& store, const Query& query);
    Cursor(Cursor&&) noexcept = default;
    Cursor& operator=(Cursor&&) noexcept = default;

    void requery();
    /// Reads the first page; fetchMore() adds the next, going by key rather than by offset.
    void requery(int pageSize);
    bool hasMore() const;
    void fetchMore();
    /// Holds no row.
    void clear();

    // Each holds just the row that it moved to. Where there is none it returns false and changes nothing.
    // Steps go from the order key that the held row was read with, so they work after that row is deleted.
    // With no stored row held, next() goes to the first row and previous() to the last.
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
    Row& operator[](int index) { return buffer_->rows[index]; }
    const Row& operator[](int index) const { return buffer_->rows[index]; }
    auto begin() { return buffer_->rows.begin(); }
    auto end() { return buffer_->rows.end(); }
    auto begin() const { return buffer_->rows.cbegin(); }
    auto end() const { return buffer_->rows.cend(); }

    Row& append();
    /// A new row with the source's values, by column name.
    Row& append(const Row& source);
    Row& insert(int index);
    void remove(int index);
    void removeIf(const std::function<bool(const Row&)>& test);
    void removeAll();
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
    /// Names a row for as long as the cursor holds it, wherever it is moved and whatever is assigned to it.
    using Ticket = qint64;

    /// The rows as the store has them.
    struct Stored {
        std::vector<Ticket> order;
        std::unordered_map<Ticket, Row> rows;

        void add(Ticket ticket, const Row& row);
        const Row* find(Ticket ticket) const;
    };
    struct Buffer {
        std::vector<Row> rows;
        std::vector<Ticket> tickets; // of `rows`
        Stored committed;
        std::optional<Stored> written; // in a transaction that is still open
        Position first;
        Position last;
        int pageSize = 0;   // 0 when no page is left
        Ticket reading = 0; // tells one filling of the buffer from the next

        void takeIds();
    };
    struct Page {
        std::vector<Row> rows;
        Position first;
        Position last;
        int nextSize = 0; // 0 when it is the last
    };

    const Query& query() const;
    bool moveTo(const Query& query, const Query& narrowed);
    bool step(Position from, bool backwards);
    Page read(const Query& query, const ShapePtr& shape, int pageSize = 0) const;
    void hold(Page page);
    void replace(Query query, ShapePtr shape, Page page);
    void keep(const std::vector<int>& indexes);
    bool differsFrom(const Stored& stored) const;
    Stored write(const Stored& stored, Write mode);
    void writeChanges(const Row& before, const Row& after, Write mode);
    void settleLater();

    Store* store_;
    std::function<Query()> source_;
    mutable std::optional<Query> query_; // asked for on first use: a source may read things that are made after us
    mutable ShapePtr shape_;
    std::shared_ptr<Buffer> buffer_ = std::make_shared<Buffer>(); // an open transaction watches it
    Ticket lastTicket_ = 0;
};

} // namespace qnvex
