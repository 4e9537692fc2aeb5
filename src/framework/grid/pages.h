#pragma once

// A list too long to hold, read a page at a time in its query's order: each page goes on by key from where the last
// one stopped, so that the pages together are the whole list in order. A row stored meanwhile shows where it sorts,
// on the page that is read next there.

#include "platform/store/store.h"

#include <optional>

namespace qnvex {

/// A list: its rows in order, and how a page of them is shown.
struct Paged {
    Query query;
    /// Turns the rows of a page into the rows shown; none shows them as they are.
    std::function<WorkTable(const WorkTable&)> shown = {};
};

/// Every row of the lists, shown, for a caller that holds them all.
WorkTable wholeList(Store& store, const std::vector<Paged>& lists);

/// Several lists read as one, each after the one before it. Their shown rows share one shape.
class Pages {
public:
    Pages(Paged list, int size);
    Pages(std::vector<Paged> lists, int size);

    /// The first page, empty when the list is.
    WorkTable first(Store& store);
    /// The last page, empty when the list is.
    WorkTable last(Store& store);
    /// The page after the last one read, or none when that was the list's last.
    std::optional<WorkTable> next(Store& store);
    /// The page before the last one read, or none when that was the list's first.
    std::optional<WorkTable> previous(Store& store);

private:
    /// Where a row stands: in which list, and where in its order.
    struct Mark {
        size_t list = 0;
        Position at;
    };
    struct Placed {
        Mark mark;
        Row row;
    };

    /// The page after the last one read, or before it.
    std::optional<WorkTable> turn(Store& store, bool backwards);
    /// From beyond `from`, or from the end of the lists, up to a page and one row more.
    std::vector<Placed> read(Store& store, const std::optional<Mark>& from, bool backwards) const;
    /// Keeps the page of what was read, and says whether there is more beyond it.
    WorkTable hold(std::vector<Placed> read, bool backwards);
    WorkTable shown(size_t list, std::vector<Row> rows) const;

    std::vector<Paged> lists_;
    int size_ = 0;
    Mark first_, last_;
    bool moreBefore_ = false, moreAfter_ = false;
};

} // namespace qnvex
