#pragma once

// The rows of a table that lines name by a key, such as their slips, each read once and found by the key's bytes. Many
// lines read in the file's order find their rows so much quicker than through a join, which fetches the row of each
// line from another place in the file.

#include "platform/store/store.h"
#include "platform/values/code_index.h"

#include <span>
#include <unordered_map>

namespace qnvex {

class RowsByKey {
public:
    /// What a line whose row is missing is paired with: nothing, as in an inner join, or a blank row, as in an outer
    /// one, which then stands in the conditions too.
    enum class Missing { leftOut, blank };
    /// The taken columns of one row, in the order taken.
    using Values = std::span<const Value>;

    /// Of `source` under `alias`, the columns `taken` of the rows where `wanted` holds, found by `key`, a text. Any row
    /// of `lines`, the query of the lines, shows what `wanted` makes of a blank row.
    RowsByKey(Store& store, const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
              const std::vector<Selected>& taken, const Condition& wanted, Missing missing);

    /// What one of them reads, as the constructor takes it.
    struct Request {
        const Query& lines;
        const TableDef& source;
        Name alias;
        ColumnDef key;
        std::vector<Selected> taken;
        Condition wanted;
        Missing missing;
    };
    /// Several, as each is read alone, with the stretches of all of them read at once and each numbered on a thread of
    /// its own: a small table, read in one stretch, is read first, and waits neither for the stretches of a large one
    /// nor for their numbering, as the goods beside a year's slips would.
    static std::vector<RowsByKey> together(Store& store, std::span<const Request> requests);

    /// The taken values of the first row with the key (its UTF-8 bytes, as `Cells::text` gives them) in stored order,
    /// where it is wanted, or else of the blank row; none where that row is not wanted.
    /// `number`, where given, becomes the key's number among the keys read, the same for equal keys, or -1.
    std::optional<Values> first(QByteArrayView key, int* number = nullptr) const;

    /// Each row with the key that is wanted, or else the blank row, as a join pairs them with a line.
    template <class Visit>
    void forEachJoined(QByteArrayView key, Visit&& visit) const {
        const int number = keys_.find(key);
        if (number < 0) {
            if (blankPasses_)
                visit(Values(blank_));
            return;
        }
        if (const auto row = rowAt(first_[number]))
            visit(*row);
        if (const auto later = later_.find(number); later != later_.end())
            for (const int row : later->second)
                visit(*rowAt(row));
    }

private:
    RowsByKey() = default;
    /// A stretch of the rows as read, converted as a Row would hold its values.
    struct Part;
    /// What reading them takes: the blank row is read here, and the queries of the stretches returned.
    std::vector<Query> prepare(Store& store, const Request& request);
    /// Numbers the keys of the stretches, in the file's order.
    void number(std::vector<Part>& parts);
    /// None for -1, a row that is there but not wanted.
    std::optional<Values> rowAt(int row) const {
        if (row < 0)
            return std::nullopt;
        return Values(values_).subspan(size_t(row) * width_, width_);
    }

    CodeIndex keys_;
    /// By the key's number, its first row in `values_`.
    std::vector<int> first_;
    /// The wanted ones among the further rows with a key, which few tables have.
    std::unordered_map<int, std::vector<int>> later_;
    /// The taken values of the wanted rows one after another, `width_` to a row.
    std::vector<Value> values_;
    size_t width_ = 0;
    std::vector<Value> blank_;
    bool blankPasses_ = false;
};

} // namespace qnvex
