/*
 * Reads one or several lists a page at a time by key. A read collects up to one row more than a
 * page, crossing from list to list; hold() drops the extra row, marks the page's first and last
 * row and turns the rows into their shown form. The next turn starts from those marks, so first()
 * or last() has to come before next() or previous(), which otherwise answer none.
 */
#include "framework/grid/pages.h"

#include <algorithm>

namespace qnvex {

WorkTable wholeList(Store& store, const std::vector<Paged>& lists) {
    std::optional<WorkTable> rows;
    for (const Paged& list : lists) {
        const WorkTable read = store.fetch(list.query);
        const WorkTable shown = list.shown ? list.shown(read) : read;
        if (rows)
            rows->append(shown);
        else
            rows.emplace(shown);
    }
    return rows.value_or(WorkTable());
}

Pages::Pages(Paged list, int size) : Pages(std::vector<Paged>{std::move(list)}, size) {}

Pages::Pages(std::vector<Paged> lists, int size) : lists_(std::move(lists)), size_(std::max(size, 1)) {}

WorkTable Pages::first(Store& store) {
    moreBefore_ = false;
    return hold(read(store, std::nullopt, false), false);
}

WorkTable Pages::last(Store& store) {
    moreAfter_ = false;
    return hold(read(store, std::nullopt, true), true);
}

std::optional<WorkTable> Pages::next(Store& store) {
    return turn(store, false);
}

std::optional<WorkTable> Pages::previous(Store& store) {
    return turn(store, true);
}

std::optional<WorkTable> Pages::turn(Store& store, bool backwards) {
    // Only the flag of the direction read is decided by hold(). The opposite one is set here,
    // since the page being left lies that way.
    bool& more = backwards ? moreBefore_ : moreAfter_;
    if (!more)
        return std::nullopt;
    std::vector<Placed> rows = read(store, backwards ? first_ : last_, backwards);
    // What followed may have gone meanwhile: the page stays.
    if (rows.empty()) {
        more = false;
        return std::nullopt;
    }
    (backwards ? moreAfter_ : moreBefore_) = true;
    return hold(std::move(rows), backwards);
}

std::vector<Pages::Placed> Pages::read(Store& store, const std::optional<Mark>& from, bool backwards) const {
    std::vector<Placed> rows;
    if (lists_.empty())
        return rows;
    const size_t wanted = size_ + 1;
    const size_t end = backwards ? 0 : lists_.size() - 1;
    // The loop ends inside its body: going backwards, list is unsigned and would wrap round below
    // 0 if it were stepped past the end.
    for (size_t list = from ? from->list : backwards ? lists_.size() - 1 : 0;; backwards ? --list : ++list) {
        Query query = backwards ? lists_[list].query.reversed() : lists_[list].query;
        // Only the list that holds the mark is entered midway; those beyond it are read from their
        // start, or backwards from their end.
        if (from && from->list == list)
            query = query.after(from->at);
        store.forEachPlaced(query.limit(int(wanted - rows.size())), [&](const Row& row, const Position& position) {
            rows.push_back({{list, position}, row});
        });
        if (rows.size() >= wanted || list == end)
            return rows;
    }
}

/// One row more than a page says whether there is more beyond it in the direction read.
WorkTable Pages::hold(std::vector<Placed> read, bool backwards) {
    // With a size of 3, a fourth row proves that there is more. It is the farthest in the
    // direction read, so it is dropped from the back before the rows are put in list order.
    const bool beyond = std::ssize(read) > size_;
    if (beyond)
        read.pop_back();
    (backwards ? moreBefore_ : moreAfter_) = beyond;
    if (backwards)
        std::ranges::reverse(read);
    // The marks stay as they were; the empty page takes its columns from the first list.
    if (read.empty())
        return lists_.empty() ? WorkTable() : shown(0, {});
    first_ = read.front().mark;
    last_ = read.back().mark;
    std::optional<WorkTable> page;
    for (auto from = read.begin(); from != read.end();) {
        const size_t list = from->mark.list;
        // Rows of one list stand together, as lists are read one after another, so each run goes
        // through its own list's shown function.
        const auto to = std::find_if(from, read.end(), [&](const Placed& placed) { return placed.mark.list != list; });
        std::vector<Row> rows;
        std::transform(from, to, std::back_inserter(rows), [](Placed& placed) { return std::move(placed.row); });
        WorkTable part = shown(list, std::move(rows));
        if (page)
            page->append(part);
        else
            page.emplace(std::move(part));
        from = to;
    }
    return std::move(*page);
}

WorkTable Pages::shown(size_t list, std::vector<Row> rows) const {
    const Paged& paged = lists_[list];
    WorkTable read(paged.query.shape(), std::move(rows));
    return paged.shown ? paged.shown(read) : read;
}

} // namespace qnvex
