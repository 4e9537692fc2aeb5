#include "platform/store/work_table.h"

#include "platform/store/store.h"

#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "platform/values/open_slots.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <thread>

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

size_t partsAtOnce(size_t count) {
    // Fewer places are done sooner than threads are started.
    constexpr size_t leastPerPart = 50'000;
    return std::clamp<size_t>(count / leastPerPart, 1, size_t(stretchesAtOnce()));
}

void inPartsAtOnce(size_t count, const std::function<void(size_t part, size_t begin, size_t end)>& work) {
    const size_t parts = partsAtOnce(count);
    if (parts == 1) {
        work(0, 0, count);
        return;
    }
    // What a part throws, as a total too wide for its column, is thrown here once every part has ended.
    std::vector<std::exception_ptr> failures(parts);
    {
        std::vector<std::jthread> working;
        for (size_t part = 0; part < parts; ++part)
            working.emplace_back([&, part] {
                try {
                    work(part, count * part / parts, count * (part + 1) / parts);
                } catch (...) {
                    failures[part] = std::current_exception();
                }
            });
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

namespace {

/// The keys of many rows laid out once, each row's as bytes that order as its values do, texts in Big5 order: a sort
/// then compares bytes, where comparing the values would find each text's characters in the Big5 table at every step.
/// Keys from the first whose values cannot be so laid out, numbers too many digits apart, are compared as values.
class SortBytes {
public:
    SortBytes(const std::vector<Row>& rows, const Shape& shape, const std::vector<SortKey>& keys) {
        size_t laid = 0;
        std::vector<std::pair<int, int>> scales; // of each key laid out: its column and the decimals numbers take
        for (; laid < keys.size(); ++laid) {
            const int index = shape.indexOf(keys[laid].column.name);
            const std::optional<int> scale = commonScale(rows, index);
            if (!scale)
                break;
            scales.emplace_back(index, *scale);
        }
        rest_.assign(keys.begin() + std::ptrdiff_t(laid), keys.end());
        if (!rest_.empty())
            restOrder_.emplace(shape, rest_);
        // Each part of the rows laid out apart, and the parts then put one after another.
        struct Part {
            std::string bytes;
            std::vector<size_t> ends;
        };
        std::vector<Part> parts(partsAtOnce(rows.size()));
        inPartsAtOnce(rows.size(), [&](size_t place, size_t begin, size_t end) {
            Part& part = parts[place];
            part.ends.reserve(end - begin);
            for (size_t row = begin; row < end; ++row) {
                for (size_t key = 0; key < scales.size(); ++key) {
                    const size_t start = part.bytes.size();
                    append(part.bytes, rows[row].at(scales[key].first), scales[key].second);
                    if (keys[key].descending)
                        for (size_t at = start; at < part.bytes.size(); ++at)
                            part.bytes[at] = char(~quint8(part.bytes[at]));
                }
                part.ends.push_back(part.bytes.size());
            }
        });
        size_t size = 0;
        for (const Part& part : parts)
            size += part.bytes.size();
        bytes_.reserve(size);
        ends_.reserve(rows.size() + 1);
        ends_.push_back(0);
        for (const Part& part : parts) {
            const size_t offset = bytes_.size();
            bytes_.append(part.bytes);
            for (const size_t end : part.ends)
                ends_.push_back(offset + end);
        }
    }

    /// The first sixteen bytes of a row's key as a number, which order as its whole key does unless they are equal.
    unsigned __int128 headOf(size_t row) const {
        const std::string_view key = of(row);
        unsigned __int128 head = 0;
        for (size_t at = 0; at < sizeof head; ++at)
            head = head << 8 | (at < key.size() ? quint8(key[at]) : 0);
        return head;
    }

    /// Of the rows at these places.
    std::strong_ordering compare(const std::vector<Row>& rows, size_t a, size_t b) const {
        if (const int order = of(a).compare(of(b)); order != 0)
            return order <=> 0;
        return restOrder_ ? restOrder_->compare(rows[a], rows[b]) : std::strong_ordering::equal;
    }

private:
    std::string_view of(size_t row) const {
        return std::string_view(bytes_).substr(ends_[row], ends_[row + 1] - ends_[row]);
    }

    /// The decimals to which every number of the column is brought, so that their units compare as integers; none
    /// where one of them would not fit.
    static std::optional<int> commonScale(const std::vector<Row>& rows, int index) {
        std::atomic<int> scale = 0;
        inPartsAtOnce(rows.size(), [&](size_t, size_t begin, size_t end) {
            int most = 0;
            for (size_t row = begin; row < end; ++row)
                if (const Value& value = rows[row].at(index); value.is<Decimal>())
                    most = std::max(most, value.toDecimal().scale());
            for (int seen = scale; seen < most && !scale.compare_exchange_weak(seen, most);)
                ;
        });
        constexpr auto most = std::numeric_limits<__int128>::max() / 10;
        std::atomic<bool> fits = true;
        inPartsAtOnce(rows.size(), [&](size_t, size_t begin, size_t end) {
            for (size_t row = begin; row < end && fits; ++row)
                if (const Value& value = rows[row].at(index); value.is<Decimal>()) {
                    const Decimal number = value.toDecimal();
                    __int128 units = number.units() < 0 ? -number.units() : number.units();
                    for (int step = number.scale(); step < scale; ++step, units *= 10)
                        if (units > most) {
                            fits = false;
                            return;
                        }
                }
        });
        return fits ? std::optional<int>(scale) : std::nullopt;
    }

    static void append(std::string& bytes, const Value& value, int scale) {
        // Kinds in the order in which values of different kinds compare.
        if (value.isNull()) {
            bytes.push_back('\0');
        } else if (value.is<QString>()) {
            bytes.push_back('\1');
            big5::appendSortKey(value.toText(), bytes);
        } else if (value.is<Decimal>()) {
            bytes.push_back('\2');
            const Decimal number = value.toDecimal();
            __int128 units = number.units();
            for (int step = number.scale(); step < scale; ++step)
                units *= 10;
            appendBigEndian(bytes, quint64(quint64(units >> 64) ^ (quint64(1) << 63)), 8);
            appendBigEndian(bytes, quint64(units), 8);
        } else if (value.is<Date>()) {
            bytes.push_back('\3');
            appendBigEndian(bytes, quint32(value.toDate().julianDay()) ^ (quint32(1) << 31), 4);
        } else if (value.is<DateTime>()) {
            bytes.push_back('\4');
            const DateTime moment = value.toDateTime();
            appendBigEndian(bytes, quint32(moment.date().julianDay()) ^ (quint32(1) << 31), 4);
            appendBigEndian(bytes, quint32(moment.isEmpty() ? 0 : moment.time().msecsSinceStartOfDay()), 4);
        } else {
            bytes.push_back('\5');
            bytes.push_back(value.toBool() ? '\1' : '\0');
        }
    }

    static void appendBigEndian(std::string& bytes, quint64 number, int size) {
        for (int at = size - 1; at >= 0; --at)
            bytes.push_back(char(number >> (8 * at)));
    }

    std::string bytes_;
    std::vector<size_t> ends_;
    std::vector<SortKey> rest_;
    std::optional<RowOrder> restOrder_;
};

/// Sorts many places in parts at once, each on a thread of its own, and merges the parts: a year's totals are some
/// million rows. `precedes` orders every two places, so the order is the one a single sort gives.
template <class Place, class Precedes>
void sortPlaces(std::vector<Place>& places, const Precedes& precedes) {
    const size_t parts = partsAtOnce(places.size());
    if (parts == 1) {
        std::ranges::sort(places, precedes);
        return;
    }
    std::vector<typename std::vector<Place>::iterator> bounds;
    for (size_t part = 0; part <= parts; ++part)
        bounds.push_back(places.begin() + std::ptrdiff_t(places.size() * part / parts));
    {
        std::vector<std::jthread> sorting;
        for (size_t part = 0; part < parts; ++part)
            sorting.emplace_back([&, part] { std::sort(bounds[part], bounds[part + 1], precedes); });
    }
    for (size_t width = 1; width < parts; width *= 2) {
        std::vector<std::jthread> merging;
        for (size_t part = 0; part + width < parts; part += 2 * width)
            merging.emplace_back([&, part] {
                std::inplace_merge(bounds[part], bounds[part + width], bounds[std::min(part + 2 * width, parts)],
                                   precedes);
            });
    }
}

/// The rows in the order of `keys`, those of equal keys as `tie` orders their places.
void sortRows(std::vector<Row>& rows, const Shape& shape, const std::vector<SortKey>& keys,
              const std::function<bool(size_t, size_t)>& tie) {
    const SortBytes bytes(rows, shape, keys);
    // Each place beside the head of its key: most comparisons end there, without reaching for the key's bytes, which
    // over a million rows lie each far from the others.
    struct Place {
        unsigned __int128 head;
        size_t row;
    };
    std::vector<Place> places(rows.size());
    inPartsAtOnce(rows.size(), [&](size_t, size_t begin, size_t end) {
        for (size_t row = begin; row < end; ++row)
            places[row] = {bytes.headOf(row), row};
    });
    sortPlaces(places, [&](const Place& a, const Place& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const auto order = bytes.compare(rows, a.row, b.row);
        return order != 0 ? order < 0 : tie(a.row, b.row);
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const Place& place : places)
        sorted.push_back(std::move(rows[place.row]));
    rows = std::move(sorted);
}

} // namespace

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
    // In place: the rows that stay are moved up, none copied.
    std::erase_if(rows_, std::cref(test));
}

void WorkTable::sort(const std::vector<SortKey>& keys) {
    if (rows_.size() < 2 || keys.empty())
        return;
    sortRows(rows_, *shape_, keys, std::less<size_t>());
}

void WorkTable::sortWithTiesById(const std::vector<SortKey>& keys) {
    const RowOrder order(*shape_, keys);
    const auto precedes = [&](const Row& a, const Row& b) {
        const auto by = order.compare(a, b);
        return by != 0 ? by < 0 : a.id() < b.id();
    };
    if (!std::ranges::is_sorted(rows_, precedes))
        sortRows(rows_, *shape_, keys, [&](size_t a, size_t b) {
            return rows_[a].id() != rows_[b].id() ? rows_[a].id() < rows_[b].id() : a < b;
        });
}

WorkTable WorkTable::filtered(const std::function<bool(const Row&)>& test) const {
    WorkTable result(shape_);
    std::ranges::copy_if(rows_, std::back_inserter(result.rows_), std::cref(test));
    return result;
}

WorkTable WorkTable::widened(const std::vector<ColumnDef>& columns) && {
    std::vector<ColumnDef> all = shape_->columns();
    all.insert(all.end(), columns.begin(), columns.end());
    WorkTable result(std::move(all));
    const QList<Value> added = result.shape_->blanks().sliced(shape_->size());
    result.rows_.reserve(rows_.size());
    for (Row& row : rows_) {
        QList<Value> values = row.values();
        const RowId id = row.id();
        // The row let go of, its values are this list's alone and grow where they are.
        row = Row();
        values.append(added);
        result.rows_.emplace_back(result.shape_, std::move(values), id);
    }
    rows_.clear();
    return result;
}

WorkTable WorkTable::widened(const std::vector<ColumnDef>& columns) const& {
    std::vector<ColumnDef> all = shape_->columns();
    all.insert(all.end(), columns.begin(), columns.end());
    WorkTable result(std::move(all));
    const QList<Value> added = result.shape_->blanks().sliced(shape_->size());
    result.rows_.reserve(rows_.size());
    for (const Row& row : rows_)
        result.rows_.emplace_back(result.shape_, row.values() + added, row.id());
    return result;
}

void WorkTable::append(WorkTable&& source) {
    if (source.shape_ != shape_ || &source == this)
        return append(std::as_const(source));
    rows_.insert(rows_.end(), std::make_move_iterator(source.rows_.begin()),
                 std::make_move_iterator(source.rows_.end()));
    source.rows_.clear();
}

void WorkTable::merge(const WorkTable& other, const std::vector<SortKey>& keys) {
    append(other);
    mergeLast(other.size(), keys);
}

void WorkTable::merge(WorkTable&& other, const std::vector<SortKey>& keys) {
    const int added = other.size();
    append(std::move(other));
    mergeLast(added, keys);
}

void WorkTable::mergeLast(int added, const std::vector<SortKey>& keys) {
    const RowOrder before(*shape_, keys);
    const auto start = rows_.begin() + (std::ssize(rows_) - added);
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

namespace {

/// Whether the values of rows of the `given` shape are as rows of `mine` hold them, whose summed columns, at `sums`,
/// are wider.
bool asItIs(const Shape& mine, const Shape& given, const std::vector<int>& sums) {
    if (mine.size() != given.size())
        return false;
    for (size_t index = 0; index < size_t(mine.size()); ++index) {
        const ColumnDef &a = mine.columns()[index], &b = given.columns()[index];
        const bool summed = std::ranges::find(sums, int(index)) != sums.end();
        if (!(a.name == b.name && !a.isHidden() && a.decimals == b.decimals &&
              (summed ? b.kind == Kind::number || b.kind == Kind::integer : a.kind == b.kind && a.width == b.width)))
            return false;
    }
    return true;
}

} // namespace

const Row& RunningTotals::keep(const Row& row) {
    if (kept_ != row.shape()) {
        kept_ = row.shape();
        keptAsItIs_ = asItIs(*rows_->shape(), *kept_, totalIndexes_);
    }
    if (!keptAsItIs_)
        return rows_->append(row);
    Row& kept = rows_->append();
    kept = Row(rows_->shape(), row.values(), row.id());
    return kept;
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
            const Row& first = keep(row);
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

bool RunningTotals::addToGroup(int group, std::span<const Decimal> sums) {
    if (group >= std::ssize(numbered_))
        numbered_.resize(size_t(group) + 1, -1);
    const int row = numbered_[size_t(group)];
    if (row < 0)
        return false;
    Decimal* const totals = totals_.data() + size_t(row) * sums_.size();
    for (size_t index = 0; index < sums_.size(); ++index)
        totals[index] = (totals[index] + sums[index]).rounded(totalDecimals_[index]);
    return true;
}

void RunningTotals::addFirst(int group, const Row& row) {
    if (!rows_)
        start(row.shape());
    numbered_[size_t(group)] = rows_->size();
    const Row& kept = keep(row);
    for (const int index : totalIndexes_)
        totals_.push_back(kept.at(index).toDecimal());
}

void RunningTotals::take(RunningTotals& other, int row, std::span<const Decimal> sums) {
    Row& first = (*other.rows_)[row];
    if (!rows_)
        start(first.shape());
    // A row already of these rows' shape is moved as it stands, its values not looked at: over a year's groups each
    // lies elsewhere in memory.
    if (first.shape() == rows_->shape())
        rows_->append() = std::move(first);
    else
        keep(first);
    // Fitted to their columns as they are put into the rows.
    totals_.insert(totals_.end(), sums.begin(), sums.end());
}

void RunningTotals::absorb(std::span<RunningTotals* const> later,
                           const std::function<QByteArrayView(size_t, int)>& keyOf) {
    std::vector<RunningTotals*> parts{this};
    parts.insert(parts.end(), later.begin(), later.end());
    const auto rowsOf = [&](size_t part) { return parts[part]->rows_ ? parts[part]->rows_->size() : 0; };
    // The decimals that a sum is kept to here: of the first part that has rows, as adding them one by one would start.
    const auto first = std::ranges::find_if(parts, [](const RunningTotals* part) { return bool(part->rows_); });
    if (first == parts.end())
        return;
    const std::vector<int> decimals = (*first)->totalDecimals_;
    const size_t count = sums_.size();
    const size_t lanes = size_t(stretchesAtOnce());
    // Each part's groups by their rows, and the lane whose thread matches each.
    std::vector<std::vector<int>> numbers(parts.size());
    std::vector<std::vector<quint8>> laneOf(parts.size());
    {
        std::vector<std::jthread> numbering;
        for (size_t part = 0; part < parts.size(); ++part)
            numbering.emplace_back([&, part] {
                const RunningTotals& totals = *parts[part];
                numbers[part].assign(size_t(rowsOf(part)), -1);
                for (int group = 0; group < std::ssize(totals.numbered_); ++group)
                    if (const int row = totals.numbered_[size_t(group)]; row >= 0)
                        numbers[part][size_t(row)] = group;
                laneOf[part].reserve(numbers[part].size());
                for (const int group : numbers[part])
                    laneOf[part].push_back(quint8(qHash(keyOf(part, group)) % lanes));
            });
    }
    // Whether a part's group is met there first, and so stands for its key in the result. The sums of every later
    // group of its key go into its own, part by part as the rows came.
    std::vector<std::vector<char>> firstMet(parts.size());
    for (size_t part = 0; part < parts.size(); ++part)
        firstMet[part].assign(numbers[part].size(), 0);
    {
        std::vector<std::jthread> matching;
        for (size_t lane = 0; lane < lanes; ++lane)
            matching.emplace_back([&, lane] {
                CodeIndex keys;
                std::vector<Decimal*> sumsOf; // of each key here, the sums of its first group
                for (size_t part = 0; part < parts.size(); ++part) {
                    Decimal* const sums = parts[part]->totals_.data();
                    const std::vector<int>& groups = numbers[part];
                    for (size_t row = 0; row < groups.size(); ++row) {
                        if (laneOf[part][row] != lane)
                            continue;
                        Decimal* const those = sums + row * count;
                        if (const auto [key, isNew] = keys.insert(keyOf(part, groups[row])); isNew) {
                            firstMet[part][row] = 1;
                            sumsOf.push_back(those);
                            if (parts[part] != *first)
                                for (size_t index = 0; index < count; ++index)
                                    those[index] = those[index].rounded(decimals[index]);
                        } else {
                            Decimal* const into = sumsOf[size_t(key)];
                            for (size_t index = 0; index < count; ++index)
                                into[index] = (into[index] + those[index]).rounded(decimals[index]);
                        }
                    }
                }
            });
    }
    if (!rows_)
        start((*first)->rows_->shape());
    // The rows to be taken, each part's on a thread of its own, made rows of this shape where their columns are these
    // but for the sums' widths.
    {
        std::vector<std::jthread> reshaping;
        for (size_t part = 1; part < parts.size(); ++part)
            if (RunningTotals& other = *parts[part]; other.rows_ && other.rows_->shape() != rows_->shape() &&
                                                     asItIs(*rows_->shape(), *other.rows_->shape(), totalIndexes_))
                reshaping.emplace_back([&, part] {
                    const ShapePtr& shape = rows_->shape();
                    for (size_t row = 0; row < firstMet[part].size(); ++row)
                        if (firstMet[part][row]) {
                            Row& taken = (*other.rows_)[int(row)];
                            taken = Row(shape, taken.values(), taken.id());
                        }
                });
    }
    // Room for them, made at once: a table grown step by step to a million rows is copied to fresh memory at each step.
    size_t taken = size_t(rows_->size());
    for (size_t part = 1; part < parts.size(); ++part)
        taken += size_t(std::ranges::count(firstMet[part], 1));
    std::vector<Row> rows;
    rows.reserve(taken);
    std::ranges::move(*rows_, std::back_inserter(rows));
    rows_.emplace(rows_->shape(), std::move(rows));
    totals_.reserve(taken * count);
    // In the order first met, as the rows would have come had they been added here.
    for (size_t part = 1; part < parts.size(); ++part)
        for (size_t row = 0; row < firstMet[part].size(); ++row)
            if (firstMet[part][row])
                take(*parts[part], int(row),
                     std::span<const Decimal>(parts[part]->totals_.data() + row * count, count));
    numbered_.clear();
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
    inPartsAtOnce(size_t(rows_->size()), [&](size_t, size_t begin, size_t end) {
        for (size_t group = begin; group < end; ++group)
            for (size_t index = 0; index < count; ++index)
                (*rows_)[int(group)].setAt(totalIndexes_[index], totals_[group * count + index]);
    });
    rows_->sort({keys_.begin(), keys_.end()});
    return std::move(*rows_);
}

} // namespace qnvex
