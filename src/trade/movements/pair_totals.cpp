#include "trade/movements/pair_totals.h"

#include "platform/values/big5.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <thread>

namespace qnvex::trade::stock_keys {

void onThreads(int parts, const std::function<void(int part)>& work) {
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
    bool fit(const ColumnDef& column);
};

bool Codes::fit(const ColumnDef& column) {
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

void PairTotals::Split::Numbered::numberAmong(CodeIndex& all) {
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

PairTotals::Split PairTotals::splitOf(const PairTotals& totals, const Keys& keys) {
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

/// The rows of totals kept apart, by goods, warehouse, lot and part, or without lots by warehouse and goods. The keys
/// are parted into their codes; each code is fitted, put in order and tested once, however many keys and totals hold
/// it. The first two codes of the order place a row in a stretch of their places' pairs: the listed keys are counted
/// into buckets of that order, the buckets are cut into stretches of about as many rows, and the stretches are each put
/// in order and made into rows at once, each stretch's rows after those before it.
class PairTotals::Listing {
public:
    Listing(std::span<const PairTotals> apart, const Keys& keys, bool withZeros)
        : apart_(apart), keys_(keys), byLot_(keys.byLot), withZeros_(withZeros) {}

    WorkTable rows(const std::function<bool(const QString& goods)>& admits) {
        splitIntoCodes();
        const bool isFitted = fitAndAdmit(admits);
        std::vector<ColumnDef> columns{moved::stno, moved::goodno, moved::tradeqty};
        if (byLot_)
            columns.insert(columns.begin() + 2, moved::lotno);
        if (keys_.byPeriod())
            columns.insert(columns.begin() + 3, moved::gmark2);
        const ShapePtr shape = Shape::of(columns);
        countIntoBuckets();
        const std::vector<quint64> starts = stretchStarts();
        const size_t stretches = starts.size() - 1;
        std::vector<std::vector<Row>> parts(stretches);
        onThreads(int(stretches), [&](int stretch) {
            parts[size_t(stretch)] =
                rowsOf(starts[size_t(stretch)], starts[size_t(stretch) + 1], shape, columns, stretch == 0 ? count_ : 0);
        });
        std::vector<Row> made = std::move(parts.front());
        for (size_t stretch = 1; stretch < stretches; ++stretch)
            std::ranges::move(parts[stretch], std::back_inserter(made));
        WorkTable rows(shape, std::move(made));
        // Codes that differ only by what their columns cut off are one.
        if (isFitted)
            return rows;
        columns.pop_back();
        return rows.totals(columns, {moved::tradeqty});
    }

private:
    /// Each of the totals parts its keys into their codes on a thread of its own, and then each kind of code is
    /// numbered among all on a thread of its own.
    void splitIntoCodes() {
        split_.resize(apart_.size());
        onThreads(int(apart_.size()), [&](int part) { split_[size_t(part)] = splitOf(apart_[size_t(part)], keys_); });
        onThreads(3, [&](int kind) {
            for (Split& part : split_)
                switch (kind) {
                case 0:
                    part.warehouses.numberAmong(warehouses_.codes);
                    break;
                case 1:
                    part.goods.numberAmong(goods_.codes);
                    break;
                default:
                    part.lots.numberAmong(lots_.codes);
                }
        });
    }

    /// Fits each code to its column and puts it in order, and tests each goods item once. Whether every code fitted.
    bool fitAndAdmit(const std::function<bool(const QString& goods)>& admits) {
        std::array<bool, 2> fitted{true, true};
        admitted_.assign(size_t(goods_.codes.size()), false);
        onThreads(byLot_ ? 2 : 1, [&](int part) {
            if (part == 1) {
                fitted[1] = lots_.fit(moved::lotno);
                return;
            }
            fitted[0] = warehouses_.fit(moved::stno) && goods_.fit(moved::goodno);
            for (size_t number = 0; number < goods_.texts.size(); ++number)
                admitted_[number] = admits(goods_.texts[number]);
        });
        minors_ = quint64(byLot_ ? warehouses_.texts.size() : goods_.texts.size());
        pairs_ = quint64(warehouses_.texts.size()) * quint64(goods_.texts.size());
        return fitted[0] && fitted[1];
    }

    /// The places in the order of a goods item in a warehouse: by goods first where the rows have lots.
    std::pair<quint64, quint64> ranksOf(int warehouse, int item) const {
        const auto warehouseRank = quint64(warehouses_.ranks[size_t(warehouse)]);
        const auto goodsRank = quint64(goods_.ranks[size_t(item)]);
        return byLot_ ? std::pair(goodsRank, warehouseRank) : std::pair(warehouseRank, goodsRank);
    }

    bool isListed(const Decimal& sum, char period) const {
        // What a lot held before a period is listed only where it held something.
        return !sum.isZero() || (withZeros_ && (!keys_.byPeriod() || period != 0));
    }

    char periodOf(const Split& part, size_t number) const { return keys_.byPeriod() ? part.partOf[number] : char(0); }

    /// The pairs of a stretch hold about as many rows as those of another, however the goods' lots crowd: each listed
    /// key's pair falls in one of many buckets in their order, whose keys are counted.
    void countIntoBuckets() {
        std::vector<std::vector<size_t>> counted(split_.size());
        bucketOf_.resize(split_.size());
        onThreads(int(split_.size()), [&](int of) {
            const Split& part = split_[size_t(of)];
            std::vector<quint16>& bucket = bucketOf_[size_t(of)];
            std::vector<size_t>& count = counted[size_t(of)];
            bucket.assign(part.goodsOf.size(), unlisted);
            count.assign(buckets, 0);
            for (size_t number = 0; number < part.goodsOf.size(); ++number) {
                const int item = part.goods.among[size_t(part.goodsOf[number])];
                if (!admitted_[size_t(item)] || !isListed(apart_[size_t(of)].sums_[number], periodOf(part, number)))
                    continue;
                const auto [major, minor] = ranksOf(part.warehouses.among[size_t(part.warehouseOf[number])], item);
                bucket[number] = quint16((major * minors_ + minor) * buckets / pairs_);
                ++count[bucket[number]];
            }
        });
        inBucket_.assign(buckets, 0);
        for (const std::vector<size_t>& part : counted)
            for (quint64 bucket = 0; bucket < buckets; ++bucket) {
                inBucket_[bucket] += part[bucket];
                count_ += part[bucket];
            }
    }

    /// The first bucket of each stretch, and the end of the last.
    std::vector<quint64> stretchStarts() const {
        constexpr size_t fewest = 10'000;
        const size_t stretches = std::clamp<size_t>(count_ / fewest, 1, size_t(stretchesAtOnce()));
        std::vector<quint64> starts{0};
        for (size_t bucket = 0, before = 0; bucket < buckets; ++bucket) {
            before += inBucket_[bucket];
            while (starts.size() < stretches && before * stretches >= count_ * starts.size())
                starts.push_back(bucket + 1);
        }
        starts.resize(stretches + 1, buckets);
        return starts;
    }

    /// A key placed in the order of the rows.
    struct Placed {
        quint64 first;
        quint64 second;
        const Decimal* sum;
        int warehouse;
        int goods;
        int lot;
        char part;
    };

    /// The listed keys of the buckets from `first` to before `end`, in the order of the rows.
    std::vector<Placed> placedIn(quint64 first, quint64 end) const {
        std::vector<Placed> placed;
        for (size_t of = 0; of < split_.size(); ++of) {
            const Split& part = split_[of];
            for (size_t number = 0; number < part.goodsOf.size(); ++number) {
                // The unlisted keys are past every bucket.
                if (const quint16 bucket = bucketOf_[of][number]; bucket < first || bucket >= end)
                    continue;
                const int item = part.goods.among[size_t(part.goodsOf[number])];
                const int warehouse = part.warehouses.among[size_t(part.warehouseOf[number])];
                const auto [major, minor] = ranksOf(warehouse, item);
                const char period = periodOf(part, number);
                const int lot = byLot_ ? part.lots.among[size_t(part.lotOf[number])] : 0;
                const auto lotRank = quint64(byLot_ ? lots_.ranks[size_t(lot)] : 0);
                placed.push_back({major << 32 | minor, lotRank << 8 | quint8(period), &apart_[of].sums_[number],
                                  warehouse, item, lot, period});
            }
        }
        std::ranges::sort(placed, {}, [](const Placed& one) { return std::pair(one.first, one.second); });
        return placed;
    }

    /// The rows of a stretch, room made for `room` rows where the others' are to follow.
    std::vector<Row> rowsOf(quint64 first, quint64 end, const ShapePtr& shape, const std::vector<ColumnDef>& columns,
                            size_t room) const {
        const std::vector<Placed> placed = placedIn(first, end);
        // The stretches are made at once: a stretch's own copies of the shape and of the texts that its rows hold spare
        // the threads counting their uses of the same ones.
        const ShapePtr ownShape(shape.get(), [shape](const Shape*) {});
        const auto ownCopy = [](const QString& text) { return Value(QString(text.constData(), text.size())); };
        const auto ownCopies = [&](const std::vector<QString>& texts) {
            std::vector<Value> copies;
            copies.reserve(texts.size());
            std::ranges::transform(texts, std::back_inserter(copies), ownCopy);
            return copies;
        };
        const std::vector<Value> ownWarehouses = ownCopies(warehouses_.texts), ownLabels = ownCopies(keys_.labels);
        // Of the many goods and lots, only those of the stretch's rows, copied at their first row.
        std::vector<Value> ownGoods(goods_.texts.size()), ownLots(lots_.texts.size());
        const auto ownOf = [&](std::vector<Value>& copies, const std::vector<QString>& texts,
                               int number) -> const Value& {
            Value& copy = copies[size_t(number)];
            if (copy.isNull())
                copy = ownCopy(texts[size_t(number)]);
            return copy;
        };
        const ColumnDef& quantity = columns.back();
        std::vector<Row> rows;
        rows.reserve(std::max(room, placed.size()));
        for (const Placed& one : placed) {
            QList<Value> values;
            values.reserve(qsizetype(columns.size()));
            values << ownWarehouses[size_t(one.warehouse)] << ownOf(ownGoods, goods_.texts, one.goods);
            if (byLot_)
                values << ownOf(ownLots, lots_.texts, one.lot);
            if (keys_.byPeriod())
                values << ownLabels[size_t(one.part)];
            // The codes are fitted already.
            rows.emplace_back(ownShape, std::move(values << quantity.fit(*one.sum)), 0);
        }
        return rows;
    }

    static constexpr quint64 buckets = 4096;
    static constexpr quint16 unlisted = 0xFFFF;

    std::span<const PairTotals> apart_;
    const Keys& keys_;
    const bool byLot_;
    const bool withZeros_;
    std::vector<Split> split_;
    Codes warehouses_, goods_, lots_;
    std::vector<bool> admitted_;
    quint64 minors_ = 0, pairs_ = 0;
    /// By the totals and the key's number, the bucket of a listed key.
    std::vector<std::vector<quint16>> bucketOf_;
    std::vector<size_t> inBucket_;
    size_t count_ = 0;
};

WorkTable PairTotals::rows(std::span<const PairTotals> apart, const std::function<bool(const QString& goods)>& admits,
                           const Keys& keys, bool withZeros) {
    return Listing(apart, keys, withZeros).rows(admits);
}

} // namespace qnvex::trade::stock_keys
