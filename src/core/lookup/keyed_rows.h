#pragma once

// The rows of a table that lines name by a key, such as their slips, each read once and found in a hash. Many lines
// read in the file's order find their rows so much quicker than through a join, which fetches the row of each line
// from another place in the file.

#include "platform/store/store.h"

#include <QHash>

#include <unordered_map>

namespace qnvex {

class KeyedRows {
public:
    /// What a line whose row is missing is paired with: nothing, as in an inner join, or a blank row, as in an outer
    /// one, which then stands in the conditions too.
    enum class Missing { leftOut, blank };
    using Values = std::vector<Value>;

    /// Of `source` under `alias`, the columns `taken` of the rows where `wanted` holds, found by `key`. Any row of
    /// `lines`, the query of the lines, shows what `wanted` makes of a blank row.
    KeyedRows(Store& store, const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
              const std::vector<Selected>& taken, const Condition& wanted, Missing missing);

    /// The taken values of the first row with the key in stored order, where it is wanted, or else of the blank row;
    /// null where that row is not wanted.
    const Values* first(const QString& key) const {
        const auto found = rows_.find(key);
        if (found == rows_.end())
            return blankPasses_ ? &blank_ : nullptr;
        return found->second.first ? &*found->second.first : nullptr;
    }

    /// Each row with the key that is wanted, or else the blank row, as a join pairs them with a line.
    template <class Visit>
    void forEachJoined(const QString& key, Visit&& visit) const {
        const auto found = rows_.find(key);
        if (found == rows_.end()) {
            if (blankPasses_)
                visit(blank_);
            return;
        }
        if (found->second.first)
            visit(*found->second.first);
        for (const Values& later : found->second.later)
            visit(later);
    }

private:
    struct Found {
        /// Nothing for a row that is there but not wanted.
        std::optional<Values> first;
        /// The wanted ones among the further rows with the key, which few tables have.
        std::vector<Values> later;
    };

    /// Qt's own hash, which compares the keys on every probe, takes far longer over a year's lines.
    struct Hash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unordered_map<QString, Found, Hash> rows_;
    Values blank_;
    bool blankPasses_ = false;
};

} // namespace qnvex
