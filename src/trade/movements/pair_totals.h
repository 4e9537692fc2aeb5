#pragma once

// Totals of stock kept by the bytes of their keys, which the stock totals add the lines of every source into.

#include "core/lookup/rows_by_key.h"
#include "platform/store/cells.h"
#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "platform/values/date.h"
#include "platform/values/decimal.h"
#include "trade/movements/movements.h"

#include <functional>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace qnvex::trade::stock_keys {

/// Does `work` for each part at once, the first here and each other on a thread of its own. The work throws nothing.
inline void onThreads(int parts, const std::function<void(int part)>& work) {
    std::vector<std::jthread> others;
    for (int part = 1; part < parts; ++part)
        others.emplace_back(work, part);
    if (parts > 0)
        work(0);
}

/// Codes as they are stored, each fitted to its column and given its place in the order of their texts: codes that
/// fit to the same text share a place.
struct Codes {
    CodeIndex codes;
    std::vector<QString> texts;
    std::vector<int> ranks;

    /// Whether every code fits its column as it is.
    bool fit(const ColumnDef& column) {
        bool isFitted = true;
        texts.clear();
        texts.reserve(size_t(codes.size()));
        for (int number = 0; number < codes.size(); ++number) {
            const QString code = QString::fromUtf8(codes.at(number));
            QString text = column.convert(code).toText();
            isFitted &= text == code;
            texts.push_back(std::move(text));
        }
        std::vector<int> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::sort(order, [&](int a, int b) { return big5::compare(texts[size_t(a)], texts[size_t(b)]) < 0; });
        ranks.assign(texts.size(), 0);
        for (size_t place = 1; place < order.size(); ++place) {
            const bool isSame = texts[size_t(order[place])] == texts[size_t(order[place - 1])];
            ranks[size_t(order[place])] = isSame ? ranks[size_t(order[place - 1])] : int(place);
        }
        return isFitted;
    }
};

/// What the totals are kept apart by: the warehouse and the goods item, and its lot `byLot`. Where a period is
/// given, a lot's lines before it are apart from those in it, which are apart by their source's label: each is a
/// part of the lot's key, 0 before the period and the label's number in it.
struct Keys {
    bool byLot = false;
    std::optional<Date> periodFrom = {};
    std::vector<QString> labels = {QString()};

    bool byPeriod() const { return periodFrom.has_value(); }

    /// A line's lot where the totals are by lot.
    std::optional<QByteArrayView> lotOf(QByteArrayView lot) const { return byLot ? std::optional(lot) : std::nullopt; }

    char partOf(const QString& label) {
        const auto found = std::ranges::find(labels, label);
        if (found != labels.end())
            return char(found - labels.begin());
        labels.push_back(label);
        return char(labels.size() - 1);
    }

    /// Of a line of that label and date.
    char partOf(char label, Date date) const { return date < *periodFrom ? char(0) : label; }
};

/// Totals by warehouse and goods, or by warehouse, goods and lot, of quantities that come one at a time. A line
/// finds its sum by the bytes of its key (`placeKey`, and its part of a period after that) in one probe of a flat
/// index, and the sums lie in the order of their keys' numbers; only the keys that have lines hold a sum. The codes
/// are taken as they are stored, and fitted to their columns once, at the end.
class PairTotals {
public:
    /// The key of a goods item in a warehouse, or of its lot there and its part of a period where one is given, made
    /// in `key`.
    static QByteArrayView keyOf(QByteArray& key, QByteArrayView warehouse, QByteArrayView goods,
                                std::optional<QByteArrayView> lot = {}, int part = noPart) {
        placeKey(key, warehouse, goods, lot);
        if (part != noPart) {
            key.resize(key.size() + 2);
            key[key.size() - 2] = separator;
            key[key.size() - 1] = char(part);
        }
        return key;
    }
    static constexpr int noPart = -1;

    void add(QByteArrayView key, const Decimal& quantity) {
        const auto [number, isNew] = keys_.insert(key);
        if (isNew)
            sums_.push_back(quantity);
        else
            sums_[size_t(number)] += quantity;
    }

    /// The same where only the first quantity of a key counts. Whether it was the first.
    bool addFirst(QByteArrayView key, const Decimal& quantity) {
        const bool isNew = keys_.insert(key).second;
        if (isNew)
            sums_.push_back(quantity);
        return isNew;
    }

    bool isEmpty() const { return sums_.empty(); }

    /// Adds the totals of the other's keys that fall to a share of them, of so many.
    void addShare(const PairTotals& other, int share, int shares) {
        for (int number = 0; number < other.keys_.size(); ++number)
            if (const QByteArrayView key = other.keys_.at(number); shareOf(key, shares) == share)
                add(key, other.sums_[size_t(number)]);
    }

    /// Adds all the totals of the other.
    void addAll(const PairTotals& other) {
        for (int number = 0; number < other.keys_.size(); ++number)
            add(other.keys_.at(number), other.sums_[size_t(number)]);
    }

    /// Of so many shares of the keys, which no two have a key in common, the one that holds the key.
    static int shareOf(QByteArrayView key, int shares) {
        // Of another hash than the index's, whose slots the keys of a share would otherwise crowd into.
        return int(qHash(key, 1) % uint(shares));
    }

    /// `stno`, `goodno` and `tradeqty` by warehouse and goods, of the goods that `admits` takes, from totals of which
    /// no two have a key in common. Where the keys have lots, `lotno` follows `goodno`, and the label of a period's
    /// part (`gmark2`, blank before the period) follows that; the rows are then by goods, warehouse, lot and part.
    static WorkTable rows(std::span<const PairTotals> apart, const std::function<bool(const QString& goods)>& admits,
                          const Keys& keys, bool withZeros = true) {
        const bool byLot = keys.byLot;
        // Each of the totals parts its keys into their codes on a thread of its own. A code is then fitted, put in
        // order and tested once, however many keys and totals hold it.
        std::vector<Split> split(apart.size());
        onThreads(int(apart.size()), [&](int part) { split[size_t(part)] = splitOf(apart[size_t(part)], keys); });
        Codes warehouses, goods, lots;
        // Each kind of code on a thread of its own.
        onThreads(3, [&](int kind) {
            for (Split& part : split)
                switch (kind) {
                case 0:
                    part.warehouses.numberAmong(warehouses.codes);
                    break;
                case 1:
                    part.goods.numberAmong(goods.codes);
                    break;
                default:
                    part.lots.numberAmong(lots.codes);
                }
        });
        std::array<bool, 2> fitted{true, true};
        std::vector<bool> admitted(size_t(goods.codes.size()));
        onThreads(byLot ? 2 : 1, [&](int part) {
            if (part == 1) {
                fitted[1] = lots.fit(moved::lotno);
                return;
            }
            fitted[0] = warehouses.fit(moved::stno) && goods.fit(moved::goodno);
            for (size_t number = 0; number < goods.texts.size(); ++number)
                admitted[number] = admits(goods.texts[number]);
        });
        const bool isFitted = fitted[0] && fitted[1];

        std::vector<ColumnDef> columns{moved::stno, moved::goodno, moved::tradeqty};
        if (byLot)
            columns.insert(columns.begin() + 2, moved::lotno);
        if (keys.byPeriod())
            columns.insert(columns.begin() + 3, moved::gmark2);
        const ShapePtr shape = Shape::of(columns);
        const int quantity = int(columns.size()) - 1;

        // By goods, warehouse, lot and part; without lots by warehouse and goods. The order's first two codes place
        // a row in a stretch of their places' pairs, and the stretches are each put in order and made into rows at
        // once, each stretch's rows after those before it.
        const quint64 minors = quint64(byLot ? warehouses.texts.size() : goods.texts.size());
        const quint64 pairs = quint64(warehouses.texts.size()) * quint64(goods.texts.size());
        const auto ranksOf = [&](int warehouse, int item) {
            const auto warehouseRank = quint64(warehouses.ranks[size_t(warehouse)]);
            const auto goodsRank = quint64(goods.ranks[size_t(item)]);
            return byLot ? std::pair(goodsRank, warehouseRank) : std::pair(warehouseRank, goodsRank);
        };
        const auto isListed = [&](const Decimal& sum, char period) {
            // What a lot held before a period is listed only where it held something.
            return !sum.isZero() || (withZeros && (!keys.byPeriod() || period != 0));
        };
        // The pairs of a stretch hold about as many rows as those of another, however the goods' lots crowd: each
        // listed key's pair falls in one of many buckets in their order, whose keys are counted.
        constexpr quint64 buckets = 4096;
        constexpr quint16 unlisted = 0xFFFF;
        std::vector<std::vector<quint16>> bucketOf(split.size());
        std::vector<std::vector<size_t>> counted(split.size());
        onThreads(int(split.size()), [&](int of) {
            const Split& part = split[size_t(of)];
            std::vector<quint16>& bucket = bucketOf[size_t(of)];
            std::vector<size_t>& count = counted[size_t(of)];
            bucket.assign(part.goodsOf.size(), unlisted);
            count.assign(buckets, 0);
            for (size_t number = 0; number < part.goodsOf.size(); ++number) {
                const int item = part.goods.among[size_t(part.goodsOf[number])];
                if (!admitted[size_t(item)] ||
                    !isListed(apart[size_t(of)].sums_[number], keys.byPeriod() ? part.partOf[number] : char(0)))
                    continue;
                const auto [major, minor] = ranksOf(part.warehouses.among[size_t(part.warehouseOf[number])], item);
                bucket[number] = quint16((major * minors + minor) * buckets / pairs);
                ++count[bucket[number]];
            }
        });
        size_t count = 0;
        std::vector<size_t> inBucket(buckets);
        for (const std::vector<size_t>& part : counted)
            for (quint64 bucket = 0; bucket < buckets; ++bucket) {
                inBucket[bucket] += part[bucket];
                count += part[bucket];
            }
        constexpr size_t fewest = 10'000;
        const size_t stretches = std::clamp<size_t>(count / fewest, 1, size_t(stretchesAtOnce()));
        // The first bucket of each stretch, and the end of the last.
        std::vector<quint64> starts{0};
        for (size_t bucket = 0, before = 0; bucket < buckets; ++bucket) {
            before += inBucket[bucket];
            while (starts.size() < stretches && before * stretches >= count * starts.size())
                starts.push_back(bucket + 1);
        }
        starts.resize(stretches + 1, buckets);
        const auto madeOf = [&](size_t stretch) {
            const quint64 first = starts[stretch], end = starts[stretch + 1];
            struct Placed {
                quint64 first;
                quint64 second;
                const Decimal* sum;
                int warehouse;
                int goods;
                int lot;
                char part;
            };
            std::vector<Placed> placed;
            for (size_t of = 0; of < split.size(); ++of) {
                const Split& part = split[of];
                for (size_t number = 0; number < part.goodsOf.size(); ++number) {
                    // The unlisted keys are past every bucket.
                    if (const quint16 bucket = bucketOf[of][number]; bucket < first || bucket >= end)
                        continue;
                    const int item = part.goods.among[size_t(part.goodsOf[number])];
                    const int warehouse = part.warehouses.among[size_t(part.warehouseOf[number])];
                    const auto [major, minor] = ranksOf(warehouse, item);
                    const Decimal& sum = apart[of].sums_[number];
                    const char period = keys.byPeriod() ? part.partOf[number] : char(0);
                    const int lot = byLot ? part.lots.among[size_t(part.lotOf[number])] : 0;
                    const auto lotRank = quint64(byLot ? lots.ranks[size_t(lot)] : 0);
                    placed.push_back(
                        {major << 32 | minor, lotRank << 8 | quint8(period), &sum, warehouse, item, lot, period});
                }
            }
            std::ranges::sort(placed, {}, [](const Placed& one) { return std::pair(one.first, one.second); });

            // The stretches are made at once: a stretch's own copies of the shape and of the texts that its rows
            // hold spare the threads counting their uses of the same ones.
            const ShapePtr ownShape(shape.get(), [shape](const Shape*) {});
            const auto ownCopy = [](const QString& text) { return Value(QString(text.constData(), text.size())); };
            const auto ownCopies = [&](const std::vector<QString>& texts) {
                std::vector<Value> copies;
                copies.reserve(texts.size());
                std::ranges::transform(texts, std::back_inserter(copies), ownCopy);
                return copies;
            };
            const std::vector<Value> ownWarehouses = ownCopies(warehouses.texts), ownLabels = ownCopies(keys.labels);
            // Of the many goods and lots, only those of the stretch's rows, copied at their first row.
            std::vector<Value> ownGoods(goods.texts.size()), ownLots(lots.texts.size());
            const auto ownOf = [&](std::vector<Value>& copies, const std::vector<QString>& texts,
                                   int number) -> const Value& {
                Value& copy = copies[size_t(number)];
                if (copy.isNull())
                    copy = ownCopy(texts[size_t(number)]);
                return copy;
            };
            std::vector<Row> rows;
            // The first stretch's rows are followed by the others', which need not be moved again.
            rows.reserve(stretch == 0 ? count : placed.size());
            for (const Placed& one : placed) {
                QList<Value> values;
                values.reserve(quantity + 1);
                values << ownWarehouses[size_t(one.warehouse)] << ownOf(ownGoods, goods.texts, one.goods);
                if (byLot)
                    values << ownOf(ownLots, lots.texts, one.lot);
                if (keys.byPeriod())
                    values << ownLabels[size_t(one.part)];
                // The codes are fitted already.
                rows.emplace_back(ownShape, std::move(values << columns[size_t(quantity)].fit(*one.sum)), 0);
            }
            return rows;
        };
        std::vector<std::vector<Row>> parts(stretches);
        onThreads(int(stretches), [&](int stretch) { parts[size_t(stretch)] = madeOf(size_t(stretch)); });
        std::vector<Row> made = std::move(parts.front());
        for (size_t stretch = 1; stretch < stretches; ++stretch)
            std::ranges::move(parts[stretch], std::back_inserter(made));
        WorkTable rows(shape, std::move(made));
        // Codes that differ only by what their columns cut off are one.
        if (isFitted)
            return rows;
        columns.erase(columns.begin() + quantity);
        return rows.totals(columns, {moved::tradeqty});
    }

private:
    /// Between the parts of a key, as `placeKey` puts it: no code holds it.
    static constexpr char separator = '\0';

    /// Totals' keys parted into their codes, each code numbered among those of these totals and among those of all.
    struct Split {
        struct Numbered {
            CodeIndex own;
            /// By the own number.
            std::vector<int> among;

            void numberAmong(CodeIndex& all) {
                if (all.size() == 0) {
                    all = own;
                    among.resize(size_t(own.size()));
                    std::iota(among.begin(), among.end(), 0);
                    return;
                }
                among.reserve(size_t(own.size()));
                for (int number = 0; number < own.size(); ++number)
                    among.push_back(all.insert(own.at(number)).first);
            }
        };
        Numbered warehouses, goods, lots;
        /// By the key's number, the own numbers of its codes, and its part of a period.
        std::vector<int> warehouseOf, goodsOf, lotOf;
        std::vector<char> partOf;
    };

    static Split splitOf(const PairTotals& totals, const Keys& keys) {
        Split split;
        const auto count = size_t(totals.keys_.size());
        split.warehouseOf.reserve(count);
        split.goodsOf.reserve(count);
        if (keys.byLot)
            split.lotOf.reserve(count);
        if (keys.byPeriod())
            split.partOf.reserve(count);
        for (int number = 0; number < totals.keys_.size(); ++number) {
            QByteArrayView key = totals.keys_.at(number);
            if (keys.byPeriod()) {
                split.partOf.push_back(key.back());
                key.chop(2);
            }
            const qsizetype afterWarehouse = key.indexOf(separator);
            split.warehouseOf.push_back(split.warehouses.own.insert(key.first(afterWarehouse)).first);
            key = key.sliced(afterWarehouse + 1);
            const qsizetype afterGoods = keys.byLot ? key.indexOf(separator) : key.size();
            split.goodsOf.push_back(split.goods.own.insert(key.first(afterGoods)).first);
            if (keys.byLot)
                split.lotOf.push_back(split.lots.own.insert(key.sliced(afterGoods + 1)).first);
        }
        return split;
    }

    CodeIndex keys_;
    /// By the key's number.
    std::vector<Decimal> sums_;
};

/// Totals in shares of their keys.
using Shares = std::vector<PairTotals>;

} // namespace qnvex::trade::stock_keys
