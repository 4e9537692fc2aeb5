#pragma once

// How the sales reports read lines fast beside their slips and goods, apart from what the lines are: the slips that a
// reading's lines name read once into a hash, and a reading in the file's order whose lines find their slip and goods
// item among rows read once beside them, each line as the engine holds it.

#include "core/lookup/rows_by_key.h"
#include "platform/store/cells.h"
#include "platform/store/store.h"

namespace qnvex::reports {

/// The columns that lines take from the slips or the goods they name, each row read once and found by its number.
class LineLookup {
public:
    /// The columns of the row found, in the order of places(); none where the row is not wanted.
    using Taken = std::optional<std::span<const Value>>;
    /// What one reading of lines found last: the lines of a slip lie together.
    struct Found {
        std::string key;
        bool hasLooked = false;
        std::optional<RowsByKey::Values> values;
        int number = -1;
    };

    /// Of `source` under `alias`, the rows where `wanted` holds, with the columns `taken` that the lines' `shape`
    /// keeps; `lines` is the lines' table under its alias, `key` the source's number and `lineKey` the line's. The rows
    /// are read by readTogether(), before anything is found; `lines` lasts until then.
    LineLookup(const Query& lines, const TableDef& source, const Name& alias, const ColumnDef& key,
               const ColumnDef& lineKey, const std::vector<Selected>& taken, const Condition& wanted,
               const Shape& shape)
        : lines_(&lines), source_(&source), alias_(alias), key_(key), wanted_(wanted) {
        for (const Selected& one : taken) {
            const int index = shape.find(one.column.name);
            if (index < 0 || lines.table().column(one.column.name))
                continue;
            places_.push_back(index);
            read_.push_back(one);
        }
        if (places_.empty() && wanted.isAlways())
            return;
        lineKey_ = shape.indexOf(lineKey.name);
    }

    /// The rows of each at once: the slips and the goods that a year's lines take columns from are read beside each
    /// other, neither waiting for the other.
    static void readTogether(Store& store, std::initializer_list<LineLookup*> lookups) {
        std::vector<RowsByKey::Request> requests;
        std::vector<LineLookup*> reading;
        for (LineLookup* lookup : lookups)
            if (lookup->lineKey_ >= 0) {
                // A line whose row is missing reads it blank, in the conditions too, as an outer join gives it.
                requests.push_back({*lookup->lines_, *lookup->source_, lookup->alias_, lookup->key_, lookup->read_,
                                    lookup->wanted_, RowsByKey::Missing::blank});
                reading.push_back(lookup);
            }
        std::vector<RowsByKey> read = RowsByKey::together(store, requests);
        for (size_t index = 0; index < reading.size(); ++index)
            reading[index]->rows_.emplace(std::move(read[index]));
    }

    /// Finds the line's row by the bytes of its key, into `found`; false when that row is not wanted. Readings on
    /// several threads at once each keep a `found` of their own.
    bool find(const Cells& line, Found& found) const {
        if (!rows_)
            return true;
        if (const QByteArrayView key = line.text(lineKey_);
            !found.hasLooked || std::string_view(key.data(), size_t(key.size())) != found.key) {
            found.values = rows_->first(key, &found.number);
            found.key.assign(key.data(), size_t(key.size()));
            found.hasLooked = true;
        }
        return found.values.has_value();
    }

    /// Whether find() may find a line's row not wanted: otherwise a line need find its row only where it reads it.
    bool mayRefuse() const { return rows_ && !wanted_.isAlways(); }

    /// The columns of the row found, in the order of places().
    Taken taken(const Found& found) const { return rows_ ? found.values : std::nullopt; }
    /// The number of its key among the rows read, or -1.
    int number(const Found& found) const { return rows_ ? found.number : -1; }
    /// Where its columns stand in the lines' shape.
    const std::vector<int>& places() const { return places_; }

private:
    const Query* lines_;
    const TableDef* source_;
    Name alias_;
    ColumnDef key_;
    Condition wanted_;
    std::vector<Selected> read_;
    int lineKey_ = -1;
    std::vector<int> places_;
    std::optional<RowsByKey> rows_;
};

/// A line read in the file's order with the columns taken from its slip and goods item beside it, where the engine
/// holds them: for a report that adds up a long period of lines and makes rows of few of them. Valid inside the visit.
class LineCells {
public:
    enum class From : char { line, slip, goods };
    /// Where a column of the shape comes from, and its place there.
    struct Source {
        From from;
        int index;
    };
    using Taken = LineLookup::Taken;

    /// The goods item is found by `goods`, into the reading's `found`, only once something of it is read: a year of
    /// lines that are costed by their own columns need not look up each line's goods item in memory that the lines
    /// have long pushed out of the cache.
    /// `lines` alike that it stands for, where a store gives them in groups.
    LineCells(const Cells& cells, const ShapePtr& shape, const std::vector<Source>& sources, Taken slip,
              const LineLookup& goods, LineLookup::Found& found, qint64 lines = 1)
        : cells_(cells), shape_(shape), sources_(sources), slip_(slip), goodsLookup_(goods), goodsFound_(found),
          lines_(lines) {}

    /// The lines that it stands for: one, or a group of lines alike (LineQuery::adds).
    qint64 lines() const { return lines_; }

    const ShapePtr& shape() const { return shape_; }
    /// As the line's row holds it.
    Value value(int place) const;
    /// Read for every line that a year's totals add up, so written here where the totals can take it in.
    Decimal number(int place) const {
        const Source& source = sources_[size_t(place)];
        if (source.from != From::line)
            return taken(source).toDecimal();
        const ColumnDef& column = shape_->columns()[size_t(place)];
        return column.kind == Kind::number || column.kind == Kind::integer
                   ? cells_.number(place).rounded(column.decimals)
                   : value(place).toDecimal();
    }
    bool isBlank(int place) const;
    /// The bytes of a text, without the blanks that end it; valid until the next call.
    QByteArrayView text(int place) const;
    Row row() const;
    /// The same of only the columns at `places`, which `kept` has in that order.
    Row row(const ShapePtr& kept, std::span<const int> places) const;
    /// The goods item's number among those read beside the lines, the same for one code on every line; -1 where the
    /// goods are not read or the item is not on file.
    int goodsNumber() const {
        findGoods();
        return goodsNumber_;
    }
    /// The same for every line of one slip, and for no other slip's; none where the slip is not read beside.
    const void* slip() const { return slip_ ? slip_->data() : nullptr; }
    /// Whether the column at `place` is the slip's.
    bool ofSlip(int place) const { return sources_[size_t(place)].from == From::slip; }
    /// Whether the column at `place` comes with the line, as one of the slip or the goods that the store joined does.
    bool withLine(int place) const { return sources_[size_t(place)].from == From::line; }

private:
    const Value& taken(const Source& source) const {
        if (source.from == From::slip)
            return (*slip_)[size_t(source.index)];
        findGoods();
        return (*goods_)[size_t(source.index)];
    }
    void findGoods() const {
        if (goodsLooked_)
            return;
        goodsLookup_.find(cells_, goodsFound_);
        goods_ = goodsLookup_.taken(goodsFound_);
        goodsNumber_ = goodsLookup_.number(goodsFound_);
        goodsLooked_ = true;
    }

    const Cells& cells_;
    const ShapePtr& shape_;
    const std::vector<Source>& sources_;
    Taken slip_;
    const LineLookup& goodsLookup_;
    LineLookup::Found& goodsFound_;
    mutable bool goodsLooked_ = false;
    mutable Taken goods_;
    mutable int goodsNumber_ = -1;
    mutable QByteArray text_;
    qint64 lines_;
};

/// The columns that lines take from their slips, filled in on each reading of lines from their slips, read once into a
/// hash by their numbers: joined line by line, each line would find its slip through the index of the numbers, which
/// compares them as Big5 texts. The slips of the dates that a reading spans are read through the index of the dates,
/// where its lines name a good share of them, as lines in date order do; the rest, or all in another order such as by
/// customer, by their numbers. A line whose slip is missing gets blanks, as the outer join gives.
class SlipsOfLines {
public:
    /// Of `slips`, under the alias of `slipNumber`, the columns `taken` that the `lines` do not have of their own: a
    /// column that the line has stays the line's, as in the join.
    SlipsOfLines(const TableDef& lines, const TableDef& slips, const ColumnDef& slipNumber, const ColumnDef& slipDate,
                 const ColumnDef& lineNumber, const ColumnDef& lineDate, std::vector<Selected> taken);

    /// What the lines' query selects in place of the slips' columns, for the shape of its rows.
    std::vector<Selected> placeholders() const;
    /// Whether rows of that shape hold a column to fill in.
    bool fills(const Shape& shape) const;

    /// Reads the slips through `store`, the one that the lines were read through.
    void operator()(Store& store, WorkTable& lines) const;

private:
    const TableDef& slips_;
    Name alias_;
    ColumnDef slipNumber_;
    ColumnDef slipDate_;
    Name lineNumber_;
    Name lineDate_;
    /// Under the names that the lines give them.
    std::vector<Selected> columns_;
};

} // namespace qnvex::reports
