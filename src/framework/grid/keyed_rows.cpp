#include "framework/grid/keyed_rows.h"

#include <algorithm>

namespace qnvex {

KeyedRows::KeyedRows(Store& store, Query query, int pageSize)
    : store_(store), query_(std::move(query)), sorted_(query_), counted_(query_.withoutLookups()),
      shape_(query_.shape()), pageSize_(pageSize), blank_(shape_) {}

void KeyedRows::sortBy(const ColumnDef& column) {
    column_ = column;
    sorted_ = query_.orderBy({column});
    // Ordered first, so that a table looked up for the order stays.
    counted_ = query_.orderBy({column}).withoutLookups();
    size_ = int(store_.count(counted_));
    pages_.clear();
    known_.clear();
}

int KeyedRows::seek(const Value& value) {
    Position before;
    store_.forEachPlaced(counted_.limit(1), [&](const Row&, const Position& first) { before = first; });
    if (before.empty())
        return 0;
    // With ids below any row's: the place before every row of that value.
    std::ranges::fill(before, Value(0));
    before.front() = value;
    return placeOf(before, false);
}

int KeyedRows::indexOf(RowId id) {
    const auto positionIn = [&](const Query& query) {
        Position position;
        store_.forEachPlaced(query.where(query_.idColumn() == Decimal(id)).limit(1),
                             [&](const Row&, const Position& placed) { position = placed; });
        return position;
    };
    const Position counted = positionIn(counted_);
    if (counted.empty())
        return 0;
    const int index = placeOf(counted, true);
    known_[index] = positionIn(sorted_);
    return index;
}

int KeyedRows::placeOf(const Position& position, bool ofARow) {
    // A count takes as long as the rows that it passes. Both sides are counted a little at a time, further each
    // round, so that a place near either end is found at once, and no further than a few screens of lines: each round
    // counts its rows again. Past that, the rows after it are counted once, to the end, as a clerk mostly looks among
    // the latest: a count held to a limit passes each row through a subquery of its own, which takes several times as
    // long as a count without one, so counting up to the middle and then the other side had taken longer than
    // counting one side whole.
    constexpr qint64 nearAnEnd = 256;
    const qint64 others = std::max(0, size_ - (ofARow ? 1 : 0));
    const qint64 middle = (others + 1) / 2;
    for (qint64 step = 64; step * 16 <= middle && step <= nearAnEnd; step *= 4) {
        if (const qint64 before = countAfter(counted_.reversed(), position, step); before < step)
            return int(before);
        if (const qint64 later = countAfter(counted_, position, step); later < step)
            return int(others - later);
    }
    return int(others - countAfter(counted_, position, {}));
}

qint64 KeyedRows::countAfter(const Query& query, const Position& position, std::optional<qint64> most) {
    // By the ranges that make up the rows after it, the nearest first: counted as one, each row would be tested
    // against the position, its texts compared in Big5.
    const std::vector<Query> ranges = query.afterInRanges(position);
    qint64 counted = 0;
    for (auto range = ranges.rbegin(); range != ranges.rend() && (!most || counted < *most); ++range)
        counted += store_.count(most ? range->limit(int(*most - counted)) : *range);
    return counted;
}

Row& KeyedRows::at(int index) {
    const int start = index / pageSize_ * pageSize_;
    if (index < 0 || index >= size_)
        return blank_ = Row(shape_);
    if (!pages_.contains(start))
        read(start);
    std::vector<Row>& page = pages_[start];
    return index - start < std::ssize(page) ? page[index - start] : blank_ = Row(shape_);
}

void KeyedRows::read(int start) {
    const int end = std::min(start + pageSize_, size_);
    // The nearest known places on either side, or the two ends of the list.
    Known below{-1, {}}, above{size_, {}};
    if (auto after = known_.lower_bound(start); after != known_.begin())
        below = {std::prev(after)->first, std::prev(after)->second};
    if (auto at = known_.lower_bound(end); at != known_.end())
        above = {at->first, at->second};
    // A row in the page whose place was asked for: the place before the page is found back from it.
    if (auto inside = known_.lower_bound(start); start > 0 && inside != known_.end() && inside->first < end)
        below = {start - 1, skipped(sorted_.reversed(), inside->second, inside->first - start + 1)};

    const bool forwards = start - below.index - 1 <= above.index - end;
    const Query order = forwards ? sorted_ : sorted_.reversed();
    const Position from = forwards ? skipped(order, below.position, start - below.index - 1)
                                   : skipped(order, above.position, above.index - end);
    std::vector<Row> rows;
    std::vector<Position> positions;
    store_.forEachPlaced(order.after(from).limit(end - start), [&](const Row& row, const Position& position) {
        rows.push_back(row);
        positions.push_back(position);
    });
    if (!forwards) {
        std::ranges::reverse(rows);
        std::ranges::reverse(positions);
    }
    if (!rows.empty()) {
        known_[start] = positions.front();
        known_[start + int(rows.size()) - 1] = positions.back();
    }
    pages_[start] = std::move(rows);
}

Position KeyedRows::skipped(const Query& query, Position from, int rows) {
    if (rows > 0)
        store_.forEachPlaced(query.select({column_}).after(from).limit(rows),
                             [&](const Row&, const Position& position) { from = position; });
    return from;
}

} // namespace qnvex
