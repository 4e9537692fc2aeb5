#include "platform/store/work_table.h"

#include "platform/values/open_slots.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qnvex {

RowOrder::RowOrder(const Shape& shape, const std::vector<SortKey>& keys) {
    for (const SortKey& key : keys)
        keys_.push_back({shape.indexOf(key.column.name), key.descending});
}

std::strong_ordering RowOrder::compare(const Row& a, const Row& b) const {
    for (const auto [index, descending] : keys_)
        if (const auto order = a.at(index) <=> b.at(index); order != 0)
            return descending ? 0 <=> order : order;
    return std::strong_ordering::equal;
}

WorkTable::WorkTable() : shape_(Row().shape()) {}

WorkTable::WorkTable(ShapePtr shape) : shape_(std::move(shape)) {}

WorkTable::WorkTable(std::vector<ColumnDef> columns) : shape_(Shape::of(std::move(columns))) {}

WorkTable::WorkTable(ShapePtr shape, std::vector<Row> rows) : shape_(std::move(shape)), rows_(std::move(rows)) {}

Row& WorkTable::append() {
    return rows_.emplace_back(shape_);
}

Row& WorkTable::append(const Row& source) {
    Row row(shape_);
    row.copyFrom(source);
    return rows_.emplace_back(std::move(row));
}

void WorkTable::append(const WorkTable& source) {
    // By index, because the source may be this table.
    for (int index = 0, count = source.size(); index < count; ++index)
        append(source[index]);
}

void WorkTable::removeIf(const std::function<bool(const Row&)>& test) {
    *this = filtered(std::not_fn(std::cref(test)));
}

void WorkTable::sort(const std::vector<SortKey>& keys) {
    const RowOrder before(*shape_, keys);
    std::ranges::stable_sort(rows_, std::cref(before));
}

void WorkTable::sortWithTiesById(const std::vector<SortKey>& keys) {
    const RowOrder order(*shape_, keys);
    const auto precedes = [&](const Row& a, const Row& b) {
        const auto by = order.compare(a, b);
        return by != 0 ? by < 0 : a.id() < b.id();
    };
    if (!std::ranges::is_sorted(rows_, precedes))
        std::ranges::sort(rows_, precedes);
}

WorkTable WorkTable::filtered(const std::function<bool(const Row&)>& test) const {
    WorkTable result(shape_);
    std::ranges::copy_if(rows_, std::back_inserter(result.rows_), std::cref(test));
    return result;
}

WorkTable WorkTable::widened(const std::vector<ColumnDef>& columns) const {
    std::vector<ColumnDef> all = shape_->columns();
    all.insert(all.end(), columns.begin(), columns.end());
    WorkTable result(std::move(all));
    const QList<Value> added = result.shape_->blanks().sliced(shape_->size());
    result.rows_.reserve(rows_.size());
    for (const Row& row : rows_)
        result.rows_.emplace_back(result.shape_, row.values() + added, row.id());
    return result;
}

void WorkTable::merge(const WorkTable& other, const std::vector<SortKey>& keys) {
    append(other);
    const RowOrder before(*shape_, keys);
    const auto start = rows_.begin() + (std::ssize(rows_) - other.size());
    if (std::is_sorted(rows_.begin(), start, std::cref(before)) &&
        std::is_sorted(start, rows_.end(), std::cref(before)))
        std::inplace_merge(rows_.begin(), start, rows_.end(), std::cref(before));
    else
        std::ranges::stable_sort(rows_, std::cref(before));
}

WorkTable WorkTable::totals(const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) const {
    RunningTotals totals(shape_, keys, sums);
    for (const Row& row : rows_)
        totals.add(row);
    return std::move(totals).result();
}

Decimal WorkTable::sum(const ColumnDef& column) const {
    const int index = shape_->indexOf(column.name);
    Decimal total;
    for (const Row& row : rows_)
        total += row.at(index).toDecimal();
    return total;
}

WorkTable WorkTable::ranked(const ColumnDef& by, int top, const std::optional<ColumnDef>& rank) const {
    const int index = shape_->indexOf(by.name);
    std::vector<Row> sorted = rows_;
    std::ranges::stable_sort(sorted, std::greater<>(), [index](const Row& row) { return row.at(index).toDecimal(); });
    if (top > 0 && std::ssize(sorted) > top)
        sorted.resize(top);
    if (rank)
        for (int place = 0; Row & row : sorted)
            row.setValue(rank->name, ++place);
    return WorkTable(shape_, std::move(sorted));
}

void WorkTable::keepOnLastOf(const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& columns) {
    if (columns.empty())
        return;
    std::vector<int> keyIndexes;
    for (const ColumnDef& key : keys)
        keyIndexes.push_back(shape_->indexOf(key.name));
    // Each blank as its column holds it, fitted once.
    std::vector<std::pair<int, Value>> blanks;
    for (const ColumnDef& column : columns) {
        const int index = shape_->indexOf(column.name);
        blanks.emplace_back(index, shape_->columns()[size_t(index)].fit(column.blank()));
    }
    const auto sameKey = [&](const Row& a, const Row& b) {
        return std::ranges::all_of(keyIndexes, [&](int index) { return a.at(index) == b.at(index); });
    };
    QSet<QString> seen;
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
        // Rows of a key mostly lie together: the one after this has just been seen.
        bool isSeen = row != rows_.rbegin() && sameKey(*row, *std::prev(row));
        if (!isSeen) {
            QString key;
            for (const int index : keyIndexes)
                key += row->at(index).toText() + u'\x1f';
            isSeen = seen.contains(key);
            if (!isSeen)
                seen.insert(std::move(key));
        }
        if (isSeen)
            for (const auto& [index, blank] : blanks)
                if (row->at(index) != blank)
                    row->putAt(index, blank);
    }
}

RunningTotals::RunningTotals(std::vector<ColumnDef> keys, std::vector<ColumnDef> sums)
    : keys_(std::move(keys)), sums_(std::move(sums)) {}

RunningTotals::RunningTotals(const ShapePtr& shape, std::vector<ColumnDef> keys, std::vector<ColumnDef> sums)
    : RunningTotals(std::move(keys), std::move(sums)) {
    start(shape);
}

void RunningTotals::start(const ShapePtr& shape) {
    constexpr int totalWidth = 20;
    std::vector<ColumnDef> columns = shape->columns();
    for (const ColumnDef& sum : sums_) {
        ColumnDef& column = columns[shape->indexOf(sum.name)];
        column.kind = Kind::number;
        column.width = std::max(column.width, totalWidth);
    }
    rows_.emplace(std::move(columns));
    for (const ColumnDef& sum : sums_) {
        totalIndexes_.push_back(rows_->shape()->indexOf(sum.name));
        totalDecimals_.push_back(rows_->shape()->columns()[totalIndexes_.back()].decimals);
    }
}

size_t RunningTotals::slotOf(std::span<const Value> key, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    const size_t width = keys_.size();
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& at = slots_[slot];
        if (at.group < 0 ||
            (at.hash == hash && std::ranges::equal(key, std::span(groupKeys_).subspan(at.group * width, width))))
            return slot;
    }
}

void RunningTotals::add(const Row& row) {
    if (!rows_)
        start(row.shape());
    if (seen_ != row.shape()) {
        seen_ = row.shape();
        keyIndexes_.clear();
        sumIndexes_.clear();
        for (const ColumnDef& key : keys_)
            keyIndexes_.push_back(row.shape()->indexOf(key.name));
        for (const ColumnDef& sum : sums_)
            sumIndexes_.push_back(row.shape()->indexOf(sum.name));
    }
    const bool same = group_ >= 0 && std::ranges::equal(keyIndexes_, key_, [&](int index, const Value& value) {
                          return row.at(index) == value;
                      });
    if (!same) {
        key_.clear();
        for (const int index : keyIndexes_)
            key_.push_back(row.at(index));
        // At most half full, so that a probe seldom goes past its first slot.
        if (2 * (rows_->size() + 1) > std::ssize(slots_))
            slots_ = grownSlots(slots_, 64, Slot{0, -1}, [](const Slot& slot) { return slot.group >= 0; });
        const size_t hash = qHashRange(key_.begin(), key_.end());
        Slot& slot = slots_[slotOf(key_, hash)];
        if (slot.group < 0) {
            slot = {hash, int(rows_->size())};
            group_ = slot.group;
            groupKeys_.insert(groupKeys_.end(), key_.begin(), key_.end());
            const Row& first = rows_->append(row);
            for (const int index : totalIndexes_)
                totals_.push_back(first.at(index).toDecimal());
            return;
        }
        group_ = slot.group;
    }
    // As a total held in its column would be: rounded to its decimals at each step.
    Decimal* const totals = totals_.data() + size_t(group_) * sums_.size();
    for (size_t index = 0; index < sums_.size(); ++index)
        totals[index] = (totals[index] + row.at(sumIndexes_[index]).toDecimal()).rounded(totalDecimals_[index]);
}

void RunningTotals::add(int group, const std::function<Row()>& first, std::span<const Decimal> sums) {
    if (group >= std::ssize(numbered_))
        numbered_.resize(size_t(group) + 1, -1);
    if (const int row = numbered_[size_t(group)]; row >= 0) {
        Decimal* const totals = totals_.data() + size_t(row) * sums_.size();
        for (size_t index = 0; index < sums_.size(); ++index)
            totals[index] = (totals[index] + sums[index]).rounded(totalDecimals_[index]);
        return;
    }
    const Row row = first();
    if (!rows_)
        start(row.shape());
    numbered_[size_t(group)] = rows_->size();
    const Row& kept = rows_->append(row);
    for (const int index : totalIndexes_)
        totals_.push_back(kept.at(index).toDecimal());
}

void RunningTotals::absorb(RunningTotals&& later, const std::function<int(int)>& numberOf) {
    if (!later.rows_)
        return;
    std::vector<int> numbers(size_t(later.rows_->size()), -1);
    for (int group = 0; group < std::ssize(later.numbered_); ++group)
        if (const int row = later.numbered_[size_t(group)]; row >= 0)
            numbers[size_t(row)] = group;
    const size_t count = sums_.size();
    // Group by group in the order first met, as the rows would have come had they been added here.
    for (int row = 0; row < later.rows_->size(); ++row) {
        const std::span<const Decimal> sums(later.totals_.data() + size_t(row) * count, count);
        add(
            numberOf(numbers[size_t(row)]),
            [&] {
                // Taken from `later`, which is given up, so that setting its sums copies none of its values.
                Row first = std::move((*later.rows_)[row]);
                for (size_t index = 0; index < count; ++index)
                    first.setAt(later.totalIndexes_[index], sums[index]);
                return first;
            },
            sums);
    }
}

WorkTable RunningTotals::result() && {
    if (!rows_) {
        // No row came to tell the shape: the keys and the sums at least, so that what reads a total finds nothing.
        std::vector<ColumnDef> columns = keys_;
        columns.insert(columns.end(), sums_.begin(), sums_.end());
        for (ColumnDef& column : columns)
            column.table = {};
        start(Shape::of(std::move(columns)));
        return std::move(*rows_);
    }
    const size_t count = sums_.size();
    for (int group = 0; group < rows_->size(); ++group)
        for (size_t index = 0; index < count; ++index)
            (*rows_)[group].setAt(totalIndexes_[index], totals_[size_t(group) * count + index]);
    rows_->sort({keys_.begin(), keys_.end()});
    return std::move(*rows_);
}

} // namespace qnvex
