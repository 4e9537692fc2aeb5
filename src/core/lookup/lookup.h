#pragma once

// The value that belongs to a key: `getfldname(store, ctm::ctmname, ctm::ctmno, code)`.
// Keys are compared exactly, trailing blanks apart. The first matching row in stored order answers, and without one
// the answer is the blank of the result's type.

#include "platform/store/store.h"

#include <unordered_map>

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

/// The rows that the lines of a document name by a key, such as their goods, read in one statement where one for each
/// line would cross the network once for each. Each key finds the row that `getfldname` finds.
class RowsWithKeys {
public:
    /// The `columns` of the rows of the key's table that have one of `keys`.
    RowsWithKeys(Store& store, const Column<QString>& key, std::vector<Selected> columns, const QStringList& keys);
    /// What it reads, as it reads it, to ask it ahead (`ReadsAhead`, `Store::Asked::each`).
    static Query asked(const Column<QString>& key, std::vector<Selected> columns, const QStringList& keys);

    /// The key's row; without one, a blank row.
    const Row& operator[](const QString& key) const;
    bool contains(const QString& key) const;

private:
    std::unordered_map<QString, Row> rows_;
    Row blank_;
};

} // namespace qnvex
