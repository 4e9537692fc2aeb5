/*
 * Fills and edits a buffer of rows read from a store. Rows come in through read(), which makes a
 * page without touching the buffer, and hold(), which appends that page and gives each row a new
 * ticket. A fresh reading is read before replace() clears the buffer, so a read that throws leaves
 * the old rows in place. Edits change just `rows` and `tickets`, which must stay parallel; the
 * stored copies beside them are what a later write compares with.
 */
#include "platform/store/cursor.h"

#include <algorithm>
#include <numeric>

namespace qnvex {

void Cursor::Stored::add(Ticket ticket, const Row& row) {
    order.push_back(ticket);
    rows.emplace(ticket, row);
}

const Row* Cursor::Stored::find(Ticket ticket) const {
    const auto found = rows.find(ticket);
    return found == rows.end() ? nullptr : &found->second;
}

Cursor::Cursor(Store& store, std::function<Query()> source) : store_(&store), source_(std::move(source)) {}

Cursor::Cursor(Store& store, const Query& query) : Cursor(store, [query] { return query; }) {}

// Once a reading has set the query it is kept, so fetchMore() goes on with the one that the
// earlier pages were read with, even if the source would now give another.
const Query& Cursor::query() const {
    if (!query_)
        query_ = source_();
    return *query_;
}

const ShapePtr& Cursor::shape() const {
    if (!shape_)
        shape_ = query().shape();
    return shape_;
}

const TableDef& Cursor::table() const {
    return query().table();
}

int Cursor::size() const {
    return int(buffer_->rows.size());
}

Cursor::Page Cursor::read(const Query& query, const ShapePtr& shape, int pageSize) const {
    Page page;
    // One row more than the page tells whether another page follows.
    store_->scan(pageSize > 0 ? query.limit(pageSize + 1) : query, Query::Output::positions, shape,
                 [&](Row row, std::span<const Value> position) {
                     // With a page size of 50 the scan asks for 51 rows. The 51st only sets
                     // `nextSize` and is dropped, so `last` stays at the 50th row, where the next
                     // page must go on.
                     if (pageSize > 0 && std::ssize(page.rows) == pageSize) {
                         page.nextSize = pageSize;
                         return;
                     }
                     page.rows.push_back(std::move(row));
                     page.last.assign(position.begin(), position.end());
                     if (page.rows.size() == 1)
                         page.first = page.last;
                 });
    return page;
}

void Cursor::hold(Page page) {
    Buffer& buffer = *buffer_;
    // Set before the return below, so that an empty page also ends the paging.
    buffer.pageSize = page.nextSize;
    if (page.rows.empty())
        return;
    // Later pages leave `first` alone, since previous() steps from the first row held.
    if (buffer.first.empty())
        buffer.first = std::move(page.first);
    buffer.last = std::move(page.last);
    for (Row& row : page.rows) {
        buffer.tickets.push_back(++lastTicket_);
        buffer.committed.add(lastTicket_, row);
        // While a write is unsettled, writeBack() compares with `written`; a row missing there
        // would be taken for a new one and inserted again.
        if (buffer.written)
            buffer.written->add(lastTicket_, row);
        buffer.rows.push_back(std::move(row));
    }
}

void Cursor::replace(Query query, ShapePtr shape, Page page) {
    clear();
    query_ = std::move(query);
    shape_ = std::move(shape);
    hold(std::move(page));
}

void Cursor::requery() {
    requery(0);
}

void Cursor::requery(int pageSize) {
    const Query query = source_();
    const ShapePtr shape = query.shape();
    replace(query, shape, read(query, shape, pageSize));
}

bool Cursor::hasMore() const {
    return buffer_->pageSize > 0;
}

void Cursor::fetchMore() {
    if (hasMore())
        hold(read(query().after(buffer_->last), shape(), buffer_->pageSize));
}

// Empties the Buffer in place, because settleLater() watches that very object. The new `reading`
// number tells it that the rows it saved have since been dropped.
void Cursor::clear() {
    *buffer_ = {.reading = ++lastTicket_};
}

// `narrowed` only finds the row; `query` is what the cursor keeps.
bool Cursor::moveTo(const Query& query, const Query& narrowed) {
    const ShapePtr shape = query.shape();
    Page page = read(narrowed.limit(1), shape);
    if (page.rows.empty())
        return false;
    replace(query, shape, std::move(page));
    return true;
}

bool Cursor::step(Position from, bool backwards) {
    const Query query = source_();
    // A row that was appended and written has not been read with a key.
    if (from.empty() && !empty() && buffer_->rows.front().id() != 0)
        from = read(query.where(query.idColumn() == buffer_->rows.front().id()), query.shape()).last;
    // Going back, the order is reversed, so the nearest row before `from` comes first and the
    // limit of 1 in moveTo() takes it.
    return moveTo(query, (backwards ? query.reversed() : query).after(std::move(from)));
}

bool Cursor::first() {
    return seek({});
}

bool Cursor::last() {
    const Query query = source_();
    return moveTo(query, query.reversed());
}

bool Cursor::next() {
    return step(buffer_->last, false);
}

bool Cursor::previous() {
    return step(buffer_->first, true);
}

bool Cursor::seek(const Condition& condition) {
    const Query query = source_();
    return moveTo(query, query.where(condition));
}

Row& Cursor::append() {
    return insert(size());
}

Row& Cursor::append(const Row& source) {
    // The copy is finished before append() grows the buffer, so `source` may be a row of this same
    // cursor.
    Row row(shape());
    row.copyFrom(source);
    return append() = std::move(row);
}

// `index` runs from 0 to size(). The fresh ticket has no stored row, which is how writeBack()
// knows the row is new.
Row& Cursor::insert(int index) {
    Row row(shape());
    buffer_->tickets.insert(buffer_->tickets.begin() + index, ++lastTicket_);
    return *buffer_->rows.insert(begin() + index, std::move(row));
}

void Cursor::remove(int index) {
    buffer_->tickets.erase(buffer_->tickets.begin() + index);
    buffer_->rows.erase(begin() + index);
}

void Cursor::removeAll() {
    removeIf([](const Row&) { return true; });
}

void Cursor::removeIf(const std::function<bool(const Row&)>& test) {
    std::vector<int> kept;
    for (int index = 0; index < size(); ++index)
        if (!test(buffer_->rows[index]))
            kept.push_back(index);
    if (std::ssize(kept) < size())
        keep(kept);
}

void Cursor::sort(const std::vector<SortKey>& keys) {
    const RowOrder before(*shape(), keys);
    // Sorts indexes rather than rows, so that keep() can give the tickets the same order: {2, 0,
    // 1} puts the third row first, together with its ticket.
    std::vector<int> order(size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](int a, int b) { return before(buffer_->rows[a], buffer_->rows[b]); });
    keep(order);
}

void Cursor::keep(const std::vector<int>& indexes) {
    std::vector<Row> rows;
    std::vector<Ticket> tickets;
    for (const int index : indexes) {
        rows.push_back(buffer_->rows[index]);
        tickets.push_back(buffer_->tickets[index]);
    }
    buffer_->rows.assign(rows.begin(), rows.end());
    buffer_->tickets = std::move(tickets);
}

WorkTable Cursor::rows() const {
    return {shape(), buffer_->rows};
}

} // namespace qnvex
