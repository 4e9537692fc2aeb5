#pragma once

#include "platform/store/query.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

namespace qnvex {

/// Rows in memory, for reports, dialogs and the results of queries.
class WorkTable {
public:
    WorkTable();
    explicit WorkTable(ShapePtr shape);
    explicit WorkTable(std::vector<ColumnDef> columns);
    /// Takes rows of that shape as they are, ids included.
    WorkTable(ShapePtr shape, std::vector<Row> rows);

    const ShapePtr& shape() const { return shape_; }
    int size() const { return int(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    Row& operator[](int index) { return rows_[index]; }
    const Row& operator[](int index) const { return rows_[index]; }
    auto begin() { return rows_.begin(); }
    auto end() { return rows_.end(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    /// A blank row at the end. The reference lasts until the next append.
    Row& append();
    /// Appends by column name.
    Row& append(const Row& source);
    void append(const WorkTable& source);
    /// The rows themselves, every value kept, where the source has this shape; else appended by column name.
    void append(WorkTable&& source);
    Row& insert(int index) { return *rows_.emplace(rows_.begin() + index, shape_); }
    void remove(int index) { rows_.erase(rows_.begin() + index); }
    void removeIf(const std::function<bool(const Row&)>& test);

    /// Stable, with texts in Big5 order.
    void sort(const std::vector<SortKey>& keys);
    /// The same with ties by rising id, as the file orders a query's rows; rows already in order are only looked at.
    void sortWithTiesById(const std::vector<SortKey>& keys);
    /// Both in the order of `keys`: the rows of `other` go among these, after those of equal keys.
    void merge(const WorkTable& other, const std::vector<SortKey>& keys);
    /// The same, the rows of `other` moved in as `append` moves them.
    void merge(WorkTable&& other, const std::vector<SortKey>& keys);
    WorkTable filtered(const std::function<bool(const Row&)>& test) const;
    /// The same rows with further, blank columns.
    WorkTable widened(const std::vector<ColumnDef>& columns) const&;
    /// The same, each row's values moved into the wider row rather than copied.
    WorkTable widened(const std::vector<ColumnDef>& columns) &&;
    /// One row per key, in key order: the first row of each group with `sums` added up over the group.
    /// The columns of `sums` are widened to hold any total.
    WorkTable totals(const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) const;
    Decimal sum(const ColumnDef& column) const;

    /// The rows by `by`, greatest first, and those of equal value in the order that they stand; the first `top` of
    /// them, or all when `top` is 0. `rank`, when given, receives each row's place: 1, 2, ...
    WorkTable ranked(const ColumnDef& by, int top, const std::optional<ColumnDef>& rank = {}) const;
    /// Only the last row of each value of `keys`, in the order that the rows stand, keeps its `columns`; the others
    /// have them blanked, so that a slip's tax, summed over its lines, counts once however its lines are sorted.
    void keepOnLastOf(const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& columns);

private:
    /// Puts the last `added` rows among the others in the order of `keys`.
    void mergeLast(int added, const std::vector<SortKey>& keys);

    ShapePtr shape_;
    std::vector<Row> rows_;
};

/// Totals by key of rows that come one at a time, as `WorkTable::totals` makes them of rows that are held: a long
/// period need not be held to be totalled. Rows of another shape than the first are taken by column name. The groups
/// are found by hash as the rows come, and put in key order once, at the end.
class RunningTotals {
public:
    RunningTotals(std::vector<ColumnDef> keys, std::vector<ColumnDef> sums);
    /// With the shape of the rows to come, so that a result without rows has their columns.
    RunningTotals(const ShapePtr& shape, std::vector<ColumnDef> keys, std::vector<ColumnDef> sums);

    void add(const Row& row);
    /// The same for a row whose group the caller numbers, by a small number of its own for each key, as a CodeIndex
    /// of the key's bytes does: `first` makes the row only for the first of its group, and `sums` are the summed
    /// columns' values. Rows are added one way or the other, not both.
    template <class First>
    void add(int group, const First& first, std::span<const Decimal> sums) {
        if (!addToGroup(group, sums))
            addFirst(group, first());
    }
    /// Adds the groups of `later`, totals of rows that come one part after another after those added here, each
    /// numbered by its caller: `keyOf(part, group)` gives the bytes that tell a group of the part, by its number there,
    /// from others, and of this one as part 0. The groups are matched on threads, each taking the keys of one share of
    /// their hashes in every part; `later` is given up, and only result() follows.
    void absorb(std::span<RunningTotals* const> later, const std::function<QByteArrayView(size_t, int)>& keyOf);
    /// One row per key, in key order.
    WorkTable result() &&;

private:
    /// Adds `sums` to a group that has its row; false where the group is new.
    bool addToGroup(int group, std::span<const Decimal> sums);
    /// Makes the row of a new group.
    void addFirst(int group, const Row& first);
    void start(const ShapePtr& shape);
    /// Makes the group of `other`'s row `row` one of these, its first row moved from there and its sums as given.
    void take(RunningTotals& other, int row, std::span<const Decimal> sums);
    /// Keeps the first row of a group.
    const Row& keep(const Row& row);
    std::vector<ColumnDef> keys_;
    std::vector<ColumnDef> sums_;
    std::optional<WorkTable> rows_;
    /// The group of the key, or the free slot where it belongs.
    size_t slotOf(std::span<const Value> key, size_t hash) const;
    struct Slot {
        size_t hash;
        int group; // -1 where free
    };
    /// An open hash table of the groups, each one a row of `rows_`: over a year of lines a map's nodes and their keys
    /// lie each in another place in memory.
    std::vector<Slot> slots_;
    /// The keys of the groups one after another.
    std::vector<Value> groupKeys_;
    /// By the caller's number of a group, its row in `rows_`.
    std::vector<int> numbered_;
    /// The sums of each group, one after another, each kept to the decimals of its column in `rows_`.
    std::vector<Decimal> totals_;
    std::vector<int> totalIndexes_;
    std::vector<int> totalDecimals_;
    /// The key of the row before and its group: the lines of a slip often share theirs.
    std::vector<Value> key_;
    int group_ = -1;
    /// Where the keys and sums stand in the rows of the last shape seen. The shape is held, so that rows of another
    /// shape made after it is gone cannot pass for its rows.
    ShapePtr seen_;
    std::vector<int> keyIndexes_;
    std::vector<int> sumIndexes_;
    /// The last shape of a first row, and whether its columns are those of `rows_` but for the sums' widths, so that
    /// its values are kept as they are: many groups, each made by name, had taken longer than adding up their rows.
    ShapePtr kept_;
    bool keptAsItIs_ = false;
};

/// How many parts inPartsAtOnce() makes of `count` places.
size_t partsAtOnce(size_t count);
/// `work` over parts `[begin, end)` of `count` places, numbered from 0 in their order, each on a thread of its own
/// where there are enough places for threads to pay: what is done for each of a year's groups, row by row, when they
/// are a million.
void inPartsAtOnce(size_t count, const std::function<void(size_t part, size_t begin, size_t end)>& work);

/// Orders rows of one shape by their keys.
class RowOrder {
public:
    RowOrder(const Shape& shape, const std::vector<SortKey>& keys);

    /// Whether `a` comes before `b`.
    bool operator()(const Row& a, const Row& b) const { return compare(a, b) < 0; }
    std::strong_ordering compare(const Row& a, const Row& b) const;

private:
    struct Key {
        int index;
        bool descending;
    };
    std::vector<Key> keys_;
};

} // namespace qnvex
