#pragma once

// The value that belongs to a key: `getfldname(store, ctm::ctmname, ctm::ctmno, code)`.
// Keys are compared exactly, trailing blanks apart. The first matching row in stored order answers, and without one
// the answer is the blank of the result's type.

#include "platform/store/store.h"

namespace qnvex {

struct LookUpKey {
    ColumnDef column;
    Value value;
};

/// The rows that have all these keys, which are columns of one table.
Query rowsWith(const std::vector<LookUpKey>& keys);

template <class T>
T getfldname(Store& store, const Column<T>& result, const std::vector<LookUpKey>& keys) {
    return store.value(result, rowsWith(keys));
}

template <class T>
T getfldname(Store& store, const Column<T>& result, const ColumnDef& key, const Value& value) {
    return getfldname(store, result, {{key, value}});
}

} // namespace qnvex
