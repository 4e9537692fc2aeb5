#pragma once

#include "platform/store/store.h"

namespace qnvex {

/// The reads that the steps of a piece of work will ask, asked together as it begins: a server answers them in one
/// round trip, and each step's read then takes its answer, for as long as the scope lives, unless a write names one
/// of its tables first (`Connection::askAhead`). On a file, where each read costs no round trip, nothing is asked and
/// `reads` is never called. The reads are the steps' own queries, so that a step changed asks anew and never reads an
/// answer to another question.
class ReadsAhead {
public:
    using Reads = std::vector<std::pair<Query, Store::Asked>>;

    ReadsAhead(Store& store, const std::function<Reads()>& reads) : store_(store) {
        if (store.asksAhead())
            store.askAhead(reads());
    }
    ReadsAhead(const ReadsAhead&) = delete;
    ~ReadsAhead() { store_.forgetAhead(); }

private:
    Store& store_;
};

} // namespace qnvex
