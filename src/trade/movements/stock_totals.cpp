// Stock by warehouse and goods, added up afresh from the documents.

#include "core/lookup/rows_by_key.h"
#include "core/settings/links.h"
#include "core/settings/modules.h"
#include "platform/store/cells.h"
#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "trade/movements/linked_systems.h"
#include "trade/movements/movements.h"

#include <array>
#include <numeric>
#include <span>
#include <thread>

namespace qnvex::trade {
namespace {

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

/// Does `work` for each part at once, the first here and each other on a thread of its own. The work throws nothing.
void onThreads(int parts, const std::function<void(int part)>& work) {
    std::vector<std::jthread> others;
    for (int part = 1; part < parts; ++part)
        others.emplace_back(work, part);
    if (parts > 0)
        work(0);
}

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

/// The line's lot, blank where the table read keeps none.
Term lotOf(const MovementQuery& query) {
    if (query.lineTable().column(moved::lotno.name))
        return in(query.source.lines.name, moved::lotno);
    return "";
}

/// Whether a line lies before the period, as a set query groups its lines.
constexpr auto isBefore = numberColumn("before", 1, 0);

/// Each source's totals by one set query, joined to the headers: for a few goods, whose lines an index finds.
void addGrouped(Store& store, const MovementQuery& query, PairTotals& totals, Keys& keys) {
    const MovementSource& source = query.source;
    std::vector<Selected> taken{
        {moved::stno, source.warehouse}, {moved::goodno, source.goods()}, {moved::tradeqty, sql::sum(source.quantity)}};
    std::vector<ColumnDef> groups{moved::stno, moved::goodno};
    if (keys.byLot) {
        taken.emplace_back(moved::lotno, lotOf(query));
        groups.push_back(moved::lotno);
    }
    if (keys.byPeriod()) {
        taken.emplace_back(isBefore, sql::choose(query.date < *keys.periodFrom, 1, 0));
        groups.push_back(isBefore);
    }
    const char label = keys.byPeriod() ? keys.partOf(source.label) : char(0);
    QByteArray key;
    store.forEach(query.lines.select(taken).groupBy(groups, Grouping::byBytes), [&](const Row& row) {
        const int part = keys.byPeriod() ? (row[isBefore].isZero() ? label : 0) : PairTotals::noPart;
        const QByteArray lot = keys.byLot ? row.value(moved::lotno.name).toText().toUtf8() : QByteArray();
        totals.add(
            PairTotals::keyOf(key, row[moved::stno].toUtf8(), row[moved::goodno].toUtf8(), keys.lotOf(lot), part),
            source.sign * row[moved::tradeqty]);
    });
}

/// The lines in the file's order, each finding its header among those read once, as the join would pair them: for
/// many goods, whose lines a join would fetch line by line, each with its header, from all over the file. A line is
/// read where the engine holds it: its codes are found by their bytes, and only its quantity is made a number.
/// Every source's headers are read at once, and then every source's lines, each table in stretches, each stretch
/// added up apart into totals of its own, in shares of their keys (`PairTotals::shareOf`, of `stretchesAtOnce`): sums
/// come to the same in any order. The sources have lines, and their labels are numbered already.
std::vector<Shares> addedApart(Store& store, std::span<const MovementQuery> queries, Keys& keys) {
    constexpr int goods = 0, quantity = 1, warehouse = 2, number = 3, lot = 4, date = 5;
    struct Source {
        const MovementQuery& query;
        Query lines;
        bool isOnHeader;
        // A period's lines are told from those before it by their date, on the line or on its header.
        bool isDatedOnHeader;
        bool isDatedOnLine;
        char label;
        int headers = -1; // among those read
    };
    std::vector<Source> sources;
    // The requests name their sources' queries, which must not move.
    sources.reserve(queries.size());
    std::vector<RowsByKey::Request> requests;
    for (const MovementQuery& query : queries) {
        const MovementSource& source = query.source;
        const bool isDatedOnHeader = keys.byPeriod() && query.date.table == source.header.name;
        Source& one = sources.emplace_back(
            Source{query, query.linesAlone(), source.warehouse.table == source.header.name, isDatedOnHeader,
                   keys.byPeriod() && !isDatedOnHeader, keys.byPeriod() ? keys.partOf(source.label) : char(0)});
        if (query.header == HeaderJoin::none)
            continue;
        std::vector<Selected> taken;
        if (one.isOnHeader)
            taken.emplace_back(moved::stno, source.warehouse);
        if (one.isDatedOnHeader)
            taken.emplace_back(moved::tradedate, query.date);
        one.headers = int(requests.size());
        requests.push_back(
            {one.lines, query.headerTable(), source.header.name, source.number, std::move(taken), query.ofHeader,
             query.header == HeaderJoin::inner ? RowsByKey::Missing::leftOut : RowsByKey::Missing::blank});
    }
    const std::vector<RowsByKey> headers = RowsByKey::together(store, requests);

    struct Joined {
        std::optional<QByteArray> warehouse; // none where the line holds its own
        Date date;
    };
    struct Stretch {
        const Source& source;
        const RowsByKey* headers;
        // The headers' warehouses come as texts, one for each slip; those of a run of slips are mostly the same.
        QString lastOnHeader;
        QByteArray lastOnHeaderBytes;
        // Of each header that the slip of the last line joins.
        std::vector<Joined> joined;
        std::string lastNumber;
        bool hasLast = false;
        QByteArray key;

        const QByteArray& headerWarehouse(const Value& code) {
            if (const QString text = code.toText(); text != lastOnHeader) {
                lastOnHeader = text;
                lastOnHeaderBytes = text.toUtf8();
            }
            return lastOnHeaderBytes;
        }
    };
    std::vector<Query> reads;
    std::vector<Stretch> parts;
    for (const Source& one : sources) {
        const MovementSource& source = one.query.source;
        const RowsByKey* joins = one.headers >= 0 ? &headers[size_t(one.headers)] : nullptr;
        const Query read =
            one.lines.select({{moved::goodno, source.goods()},
                              {moved::tradeqty, source.quantity},
                              {moved::stno, one.isOnHeader ? Term("") : Term(source.warehouse)},
                              {moved::tradeno, joins ? Term(in(source.lines.name, source.number)) : Term("")},
                              {moved::lotno, keys.byLot ? lotOf(one.query) : Term("")},
                              {moved::tradedate, one.isDatedOnLine ? Term(one.query.date) : Term(Date())}});
        for (Query& stretch : store.inStretches(read, stretchesAtOnce())) {
            reads.push_back(std::move(stretch));
            parts.push_back({one, joins});
        }
    }
    const int shares = stretchesAtOnce();
    std::vector<Shares> apart(parts.size(), Shares(size_t(shares)));
    store.forEachCellsAtOnce(reads, [&](int part, const Cells& line) {
        Stretch& at = parts[size_t(part)];
        Shares& totals = apart[size_t(part)];
        const Source& source = at.source;
        const Decimal counted = source.query.source.sign < 0 ? -line.number(quantity) : line.number(quantity);
        const auto add = [&](QByteArrayView warehouseCode, Date day) {
            const int period = keys.byPeriod() ? int(keys.partOf(source.label, day)) : PairTotals::noPart;
            const QByteArrayView key =
                PairTotals::keyOf(at.key, warehouseCode, line.text(goods), keys.lotOf(line.text(lot)), period);
            totals[size_t(PairTotals::shareOf(key, shares))].add(key, counted);
        };
        const Date lineDate = source.isDatedOnLine ? line.valueAs(moved::tradedate, date).toDate() : Date();
        if (!at.headers)
            return add(line.text(warehouse), lineDate);
        // The lines of a slip lie together.
        if (const QByteArrayView slip = line.text(number);
            !at.hasLast || std::string_view(slip.data(), size_t(slip.size())) != at.lastNumber) {
            at.lastNumber.assign(slip.data(), size_t(slip.size()));
            at.hasLast = true;
            at.joined.clear();
            at.headers->forEachJoined(slip, [&](RowsByKey::Values header) {
                at.joined.push_back({source.isOnHeader ? std::optional(at.headerWarehouse(header[0])) : std::nullopt,
                                     source.isDatedOnHeader ? header[source.isOnHeader ? 1 : 0].toDate() : Date()});
            });
        }
        for (const Joined& joined : at.joined)
            add(joined.warehouse ? QByteArrayView(*joined.warehouse) : line.text(warehouse),
                source.isDatedOnHeader ? joined.date : lineDate);
    });
    return apart;
}

/// About how many rows a table holds: the span of its ids, which their index answers at once for each end asked alone.
qint64 idSpanOf(Store& store, const TableDef& table) {
    const Query all = from(table);
    const Column<Decimal> id = all.idColumn();
    const auto end = numberColumn("end", 20, 0);
    const auto endOf = [&](const Term& which) {
        const std::optional<Row> found = store.first(all.select({{end, which}}));
        return found ? (*found)[end].toInt() : 0;
    };
    return endOf(sql::max(Term(id))) - endOf(sql::min(Term(id))) + 1;
}

/// Whether the lines are fewer than the headers that reading them in the file's order would read once beside them, as
/// those of a kind seldom used are: they then find their headers quicker through the join.
bool joinsQuicker(Store& store, const MovementQuery& query) {
    return query.header != HeaderJoin::none &&
           idSpanOf(store, query.lineTable()) < idSpanOf(store, query.headerTable());
}

/// Fetching the lines of many goods through their index is several times slower than reading all lines in order.
bool takesManyGoods(Store& store, const MovementFilter& filter) {
    const Query all = from(goods::table);
    return filter.goods.isEmpty() &&
           store.count(all.where(within(goods::goodno, filter.fromGoods, filter.toGoods))) * 4 > store.count(all);
}

/// The goods that the filter's range takes, tested on the totals, where the range cannot lead a reading to its index.
std::function<bool(const QString& goods)> admitted(const MovementFilter& filter) {
    return [first = Value(filter.fromGoods), last = Value(filter.toGoods)](const QString& goods) {
        const Value code(goods);
        return code >= first && (last.isBlank() || code <= last);
    };
}

/// The totals of the parts, each in shares of its keys, and of the rest, in shares of their keys, each share added up
/// on a thread of its own: no two shares have a key in common, and each is a fraction of the whole, which the cache
/// holds better.
std::vector<PairTotals> sharedOut(std::vector<Shares>&& parts, PairTotals&& rest) {
    std::erase_if(parts, [](const Shares& part) {
        return std::ranges::all_of(part, [](const PairTotals& share) { return share.isEmpty(); });
    });
    if (parts.empty())
        return Shares(1, std::move(rest));
    if (parts.size() == 1 && rest.isEmpty())
        return std::move(parts.front());
    const int shares = stretchesAtOnce();
    std::vector<PairTotals> shared(static_cast<size_t>(shares));
    onThreads(shares, [&](int share) {
        // The first part's share is taken as it is.
        PairTotals& mine = shared[size_t(share)] = std::move(parts.front()[size_t(share)]);
        for (size_t part = 1; part < parts.size(); ++part)
            mine.addAll(parts[part][size_t(share)]);
        mine.addShare(rest, share, shares);
    });
    return shared;
}

/// By warehouse and goods, and by lot and by period as `keys` say. Of the live tables, where the carry-forward's
/// openings stand for what it moved, unless `withHistory`, where the filter's history is read.
WorkTable totalsOf(Session& session, MovementProfile profile, const MovementFilter& filter, Keys keys,
                   bool withZeros = true, bool withHistory = false) {
    PairTotals totals;
    MovementFilter read = filter;
    read.history = read.history && withHistory;
    // The lines before the period are read with those in it.
    if (keys.byPeriod())
        read.from.reset();
    WorkTable linked({moved::stno, moved::goodno, moved::tradeqty, moved::tradedate, moved::gmark2});
    appendLinkedMovements(session, profile, read, linked);
    // The other systems' files name no lot: theirs is the blank one.
    QByteArray key;
    for (const Row& row : linked) {
        const QByteArray goods = row[moved::goodno].toUtf8();
        const int part =
            keys.byPeriod() ? keys.partOf(keys.partOf(row[moved::gmark2]), row[moved::tradedate]) : PairTotals::noPart;
        totals.add(PairTotals::keyOf(key, row[moved::stno].toUtf8(), goods, keys.lotOf({}), part),
                   row[moved::tradeqty]);
    }

    Transaction reading(session.store, Transaction::Mode::read);
    const bool isWide = takesManyGoods(session.store, filter);
    // The range is tested on the totals, where it cannot lead the reading to the index.
    if (isWide)
        read.fromGoods = read.toGoods = QString();
    const std::vector<MovementQuery> queries = movementQueries(session.settings, profile, read, isWide);
    std::vector<MovementQuery> taken;
    for (const MovementQuery& query : queries) {
        if (!isWide || joinsQuicker(session.store, query)) {
            addGrouped(session.store, query, totals, keys);
            continue;
        }
        // Nor are the headers read of a kind that the firm does not use. The labels are numbered in the order of the
        // sources, which the rows of a period's parts follow.
        if (!session.store.any(query.linesAlone()))
            continue;
        if (keys.byPeriod())
            keys.partOf(query.source.label);
        taken.push_back(query);
    }
    std::vector<Shares> apart = addedApart(session.store, taken, keys);
    reading.commit();
    return PairTotals::rows(sharedOut(std::move(apart), std::move(totals)), admitted(filter), keys, withZeros);
}

/// Whether the lot rows hold what the stock report adds up as of the filter's end: the posting keeps them as every
/// line moves them, whatever its date, so they do where no counted line is dated later, and no other system's files
/// move the stock.
bool lotRowsHold(Session& session, const MovementFilter& filter) {
    const Settings& settings = session.settings;
    if (!settings[setting::lotsModule] || settings[setting::manufacturingLinked] || settings[setting::repairLinked] ||
        filter.from || (filter.until && *filter.until < session.today()))
        return false;
    if (!filter.until)
        return true;
    // Any line or slip of a counted kind dated later, through the index of its dates, whatever else it holds.
    return std::ranges::none_of(
        movementQueries(settings, MovementProfile::stockReport), [&](const MovementQuery& query) {
            const MovementSource& source = query.source;
            const TableDef& dated = query.date.table == source.header.name ? source.header : source.lines;
            return session.store.any(from(dated).where(query.date > *filter.until));
        });
}

} // namespace

WorkTable stockTotals(Session& session, MovementProfile profile, const MovementFilter& filter) {
    return totalsOf(session, profile, filter, {});
}

WorkTable lotTotals(Session& session, MovementProfile profile, const MovementFilter& filter, bool withEmptyLots) {
    return totalsOf(session, profile, filter, {.byLot = true}, withEmptyLots);
}

WorkTable movedTotals(Session& session, MovementProfile profile, const MovementFilter& filter, bool byLot) {
    return totalsOf(session, profile, filter, {.byLot = byLot}, !byLot, true);
}

WorkTable lotPeriodTotals(Session& session, MovementProfile profile, const MovementFilter& filter) {
    if (!filter.from)
        throw std::logic_error("a period of lots needs its start");
    return totalsOf(session, profile, filter, {.byLot = true, .periodFrom = filter.from});
}

WorkTable heldLots(Session& session, const MovementFilter& filter) {
    Transaction reading(session.store, Transaction::Mode::read);
    if (!lotRowsHold(session, filter))
        return lotTotals(session, MovementProfile::stockReport, filter, false);
    // Only the first row of a lot counts, as in the posting.
    PairTotals totals;
    QByteArray key;
    const bool isWide = takesManyGoods(session.store, filter);
    const auto reached = [&](const ColumnDef& column) { return isWide ? unindexed(column) : Term(column); };
    session.store.forEachCells(from(bgoods::table)
                                   .select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity})
                                   .where(filter.admitting(reached(bgoods::goodno)) &&
                                          within(reached(bgoods::stno), filter.fromWarehouse, filter.toWarehouse)),
                               [&](const Cells& row) {
                                   totals.addFirst(PairTotals::keyOf(key, row.text(0), row.text(1), row.text(2)),
                                                   row.number(3));
                               });
    reading.commit();
    return PairTotals::rows({&totals, 1}, admitted(filter), {.byLot = true}, false);
}

} // namespace qnvex::trade
