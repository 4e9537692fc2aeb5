/*
 * Walks a list by remembering the positions of the first and last rows read and asking the store
 * for what lies beyond them. `first` has to come before `next` and `previous`, which give none
 * until a page has been read.
 */
#include "mobile/queries/pages.h"

#include <algorithm>

namespace qnvex::mobile {

Pages::Pages(Paged list, int size) : list_(std::move(list)), size_(std::max(size, 1)) {}

WorkTable Pages::first(Store& store) {
    moreBefore_ = false;
    return read(store, list_.query, false);
}

std::optional<WorkTable> Pages::next(Store& store) {
    if (!moreAfter_)
        return std::nullopt;
    // The page being left now lies before the new one; `read` settles only the direction it reads
    // in.
    moreBefore_ = true;
    return read(store, list_.query.after(last_), false);
}

std::optional<WorkTable> Pages::previous(Store& store) {
    if (!moreBefore_)
        return std::nullopt;
    moreAfter_ = true;
    return read(store, list_.query.reversed().after(first_), true);
}

/// One row more than a page says whether there is more beyond it in the direction read.
WorkTable Pages::read(Store& store, const Query& query, bool backwards) {
    std::vector<Row> rows;
    std::vector<Position> positions;
    store.forEachPlaced(query.limit(size_ + 1), [&](const Row& row, const Position& position) {
        rows.push_back(row);
        positions.push_back(position);
    });
    const bool beyond = std::ssize(rows) > size_;
    // With a size of 10, 11 rows are asked for and the eleventh is dropped.
    if (beyond) {
        rows.pop_back();
        positions.pop_back();
    }
    (backwards ? moreBefore_ : moreAfter_) = beyond;
    if (backwards) {
        // Rows read backwards come nearest first, so they are turned to the list's order before
        // the ends are noted.
        std::ranges::reverse(rows);
        std::ranges::reverse(positions);
    }
    if (!positions.empty()) {
        first_ = positions.front();
        last_ = positions.back();
    }
    WorkTable page(list_.query.shape(), std::move(rows));
    return list_.shown ? list_.shown(page) : page;
}

} // namespace qnvex::mobile
