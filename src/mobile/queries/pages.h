#pragma once

// A list too long to hold, read a page at a time in its query's order: each page goes on by key from where the last
// one stopped, so that the pages together are the whole list in order.

#include "platform/store/store.h"

#include <optional>

namespace qnvex::mobile {

/// A list of a query screen: its rows in order, and how a page of them is shown.
struct Paged {
    Query query;
    /// Turns the rows of a page into the rows shown; none shows them as they are.
    std::function<WorkTable(const WorkTable&)> shown = {};
};

class Pages {
public:
    Pages(Paged list, int size);

    /// The first page, empty when the list is.
    WorkTable first(Store& store);
    /// The page after the last one read, or none when that was the list's last.
    std::optional<WorkTable> next(Store& store);
    /// The page before the last one read, or none when that was the list's first.
    std::optional<WorkTable> previous(Store& store);

private:
    WorkTable read(Store& store, const Query& query, bool backwards);

    Paged list_;
    int size_ = 0;
    Position first_, last_;
    bool moreBefore_ = false, moreAfter_ = false;
};

} // namespace qnvex::mobile
