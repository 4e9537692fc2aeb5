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

/// The items, as they stand in the order of their places, in up to `stretchesAtOnce()` stretches of about as many,
/// none of which ends among the lots of one goods item (the upper half of its place).
std::vector<std::span<const int>> goodsStretches(std::span<const int> items, const std::vector<quint64>& placeOf) {
    constexpr size_t fewest = 10'000;
    const size_t count = std::clamp<size_t>(items.size() / fewest, 1, size_t(stretchesAtOnce()));
    std::vector<std::span<const int>> stretches;
    size_t begin = 0;
    for (size_t part = 1; part <= count && begin < items.size(); ++part) {
        size_t end = part == count ? items.size() : std::max(begin, items.size() * part / count);
        while (end > begin && end < items.size() &&
               placeOf[size_t(items[end])] >> 32 == placeOf[size_t(items[end - 1])] >> 32)
            ++end;
        if (end > begin)
            stretches.push_back(items.subspan(begin, end - begin));
        begin = end;
    }
    return stretches;
}

/// What the totals are kept apart by: the warehouse and the goods item, and its lot `byLot`. Where a period is
/// given, a lot's lines before it are apart from those in it, which are apart by their source's label: each is a
/// part of the lot's key, 0 before the period and the label's number in it.
struct Keys {
    bool byLot = false;
    std::optional<Date> periodFrom = {};
    std::vector<QString> labels = {QString()};

    bool byPeriod() const { return periodFrom.has_value(); }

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

/// Totals by warehouse and goods of quantities that come one at a time. The goods and the warehouses are each numbered
/// once by the bytes of their codes, and each warehouse keeps where its sums lie by the goods' number: a line finds its
/// place with one probe of a flat table and without a text of its own, and only the pairs that have lines hold a sum.
/// The codes are taken as they are stored, and fitted to their columns once, at the end.
class PairTotals {
public:
    int warehouseOf(QByteArrayView code) {
        // The lines of a slip, and most lines of a table, share their warehouse.
        if (last_ >= 0 && warehouses_.at(last_) == code)
            return last_;
        const auto [number, isNew] = warehouses_.insert(code);
        if (isNew)
            places_.emplace_back();
        return last_ = number;
    }

    int itemOf(QByteArrayView code) { return goods_.insert(code).first; }

    void add(int warehouse, int item, const Decimal& quantity) {
        std::vector<int>& places = places_[size_t(warehouse)];
        if (int(places.size()) <= item)
            places.resize(size_t(goods_.size()), -1);
        if (int& place = places[size_t(item)]; place >= 0) {
            sums_[size_t(place)].sum += quantity;
        } else {
            place = int(sums_.size());
            sums_.push_back({warehouse, item, quantity});
        }
    }

    void add(const QString& warehouse, const QString& goods, const Decimal& quantity) {
        add(warehouseOf(warehouse.toUtf8()), itemOf(goods.toUtf8()), quantity);
    }

    /// Adds the totals of other lines, numbered apart; where there are none yet, they are taken as they are.
    void absorb(PairTotals&& other) {
        if (sums_.empty() && goods_.size() == 0 && warehouses_.size() == 0) {
            *this = std::move(other);
            return;
        }
        // Each of the other's items is found here once, whatever the number of warehouses that hold it.
        std::vector<int> warehouses(size_t(other.warehouses_.size()), -1), items(size_t(other.goods_.size()), -1);
        for (const Sum& sum : other.sums_) {
            int& warehouse = warehouses[size_t(sum.warehouse)];
            if (warehouse < 0)
                warehouse = warehouseOf(other.warehouses_.at(sum.warehouse));
            int& item = items[size_t(sum.item)];
            if (item < 0)
                item = itemOf(other.goods_.at(sum.item));
            add(warehouse, item, sum.sum);
        }
    }

    /// `stno`, `goodno` and `tradeqty` by warehouse and goods, of the goods that `admits` takes. Where the items are
    /// lots (`lotKey`), `lotno` follows `goodno`, and the label of a period's part (`gmark2`, blank before the period)
    /// follows that.
    WorkTable rows(const std::function<bool(const QString& goods)>& admits, const Keys& keys,
                   bool withZeros = true) const {
        const bool byLot = keys.byLot;
        // A goods item's code is fitted, put in order and tested once, however many lots and warehouses it has, and so
        // is a lot's; the items are then put in order by those places alone.
        Codes goods, lots;
        std::vector<int> goodsOf(size_t(goods_.size())), lotOf(size_t(goods_.size()));
        std::vector<char> partOf(size_t(keys.byPeriod() ? goods_.size() : 0));
        for (int item = 0; item < goods_.size(); ++item) {
            QByteArrayView key = goods_.at(item);
            if (keys.byPeriod()) {
                partOf[size_t(item)] = key.back();
                key.chop(2);
            }
            const qsizetype end = byLot ? key.indexOf(lotSeparator) : key.size();
            goodsOf[size_t(item)] = goods.codes.insert(key.first(end)).first;
            if (byLot)
                lotOf[size_t(item)] = lots.codes.insert(key.sliced(end + 1)).first;
        }
        bool isFitted = true;
        Codes warehouses{warehouses_};
        isFitted &= warehouses.fit(moved::stno);
        isFitted &= goods.fit(moved::goodno);
        if (byLot)
            isFitted &= lots.fit(moved::lotno);

        std::vector<bool> admitted(goods.texts.size());
        for (size_t number = 0; number < goods.texts.size(); ++number)
            admitted[number] = admits(goods.texts[number]);
        std::vector<quint64> placeOf(size_t(goods_.size()));
        std::vector<int> items;
        items.reserve(size_t(goods_.size()));
        for (int item = 0; item < goods_.size(); ++item) {
            const int code = goodsOf[size_t(item)];
            if (!admitted[size_t(code)])
                continue;
            placeOf[size_t(item)] =
                quint64(goods.ranks[size_t(code)]) << 32 | quint32(byLot ? lots.ranks[size_t(lotOf[size_t(item)])] : 0);
            items.push_back(item);
        }
        std::ranges::sort(items, {}, [&](int item) {
            return std::pair(placeOf[size_t(item)], keys.byPeriod() ? partOf[size_t(item)] : char(0));
        });

        std::vector<ColumnDef> columns{moved::stno, moved::goodno, moved::tradeqty};
        if (byLot)
            columns.insert(columns.begin() + 2, moved::lotno);
        if (keys.byPeriod())
            columns.insert(columns.begin() + 3, moved::gmark2);
        const ShapePtr shape = Shape::of(columns);
        const int quantity = int(columns.size()) - 1;
        // Each row is made with its values, rather than blank and then filled.
        const auto append = [&](std::vector<Row>& made, int place, std::span<const int> itemsOf) {
            const std::vector<int>& placed = places_[size_t(place)];
            for (const int item : itemsOf) {
                if (item >= int(placed.size()) || placed[size_t(item)] < 0)
                    continue;
                const Decimal& sum = sums_[size_t(placed[size_t(item)])].sum;
                // What a lot held before a period is listed only where it held something.
                if (sum.isZero() && (!withZeros || (keys.byPeriod() && partOf[size_t(item)] == 0)))
                    continue;
                QList<Value> values;
                values.reserve(quantity + 1);
                values << warehouses.texts[size_t(place)] << goods.texts[size_t(goodsOf[size_t(item)])];
                if (byLot)
                    values << lots.texts[size_t(lotOf[size_t(item)])];
                if (keys.byPeriod())
                    values << keys.labels[size_t(partOf[size_t(item)])];
                // The codes are fitted already.
                made.emplace_back(shape, std::move(values << columns[size_t(quantity)].fit(sum)), 0);
            }
        };
        // The few warehouses are put in order once, and the rows follow that order.
        std::vector<int> places(warehouses.texts.size());
        std::iota(places.begin(), places.end(), 0);
        std::ranges::sort(places, {}, [&](int place) { return warehouses.ranks[size_t(place)]; });
        std::vector<Row> made;
        if (!byLot) {
            made.reserve(sums_.size());
            for (const int place : places)
                append(made, place, items);
        } else {
            // By goods, then warehouse, then lot: the lots of one goods item lie together among the items. The many
            // rows of lots are made in stretches of the goods at once, each stretch's rows after those before it.
            const auto madeOf = [&](std::span<const int> stretch) {
                std::vector<Row> rows;
                rows.reserve(stretch.size());
                for (auto first = stretch.begin(); first != stretch.end();) {
                    const quint64 item = placeOf[size_t(*first)] >> 32;
                    const auto end = std::find_if(first, stretch.end(),
                                                  [&](int other) { return placeOf[size_t(other)] >> 32 != item; });
                    for (const int place : places)
                        append(rows, place, std::span<const int>(first, end));
                    first = end;
                }
                return rows;
            };
            const std::vector<std::span<const int>> stretches = goodsStretches(items, placeOf);
            std::vector<std::vector<Row>> parts(stretches.size());
            onThreads(int(stretches.size()), [&](int part) { parts[size_t(part)] = madeOf(stretches[size_t(part)]); });
            made.reserve(sums_.size());
            for (std::vector<Row>& part : parts)
                std::ranges::move(part, std::back_inserter(made));
        }
        WorkTable rows(shape, std::move(made));
        // Codes that differ only by what their columns cut off are one.
        if (isFitted)
            return rows;
        columns.erase(columns.begin() + quantity);
        return rows.totals(columns, {moved::tradeqty});
    }

    /// Between a goods item's code and its lot's in the key of a lot: no code holds it.
    static constexpr char lotSeparator = '\0';

    /// The key of a lot of a goods item, and of its part of a period where one is given, made in `key`.
    static QByteArrayView lotKey(QByteArray& key, QByteArrayView goods, QByteArrayView lot, int part = noPart) {
        // Emptied, not freed: a key is made for every line.
        key.resize(0);
        key.append(goods).append(lotSeparator);
        key.append(lot);
        if (part != noPart)
            key.append(lotSeparator).append(char(part));
        return key;
    }
    static constexpr int noPart = -1;

private:
    CodeIndex warehouses_;
    CodeIndex goods_;
    struct Sum {
        int warehouse;
        int item;
        Decimal sum;
    };
    /// Of the pairs that have a line, in the order of their first.
    std::vector<Sum> sums_;
    /// By the warehouse's number, then by the goods item's: the pair's place among the sums, or -1 without a line.
    std::vector<std::vector<int>> places_;
    int last_ = -1;
};

/// The line's lot, blank where its table keeps none.
Term lotOf(const MovementSource& source) {
    if (source.lines.column(moved::lotno.name))
        return in(source.lines.name, moved::lotno);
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
        taken.emplace_back(moved::lotno, lotOf(source));
        groups.push_back(moved::lotno);
    }
    if (keys.byPeriod()) {
        taken.emplace_back(isBefore, sql::choose(query.date < *keys.periodFrom, 1, 0));
        groups.push_back(isBefore);
    }
    const char label = keys.byPeriod() ? keys.partOf(source.label) : char(0);
    QByteArray key;
    store.forEach(query.lines.select(taken).groupBy(groups, Grouping::byBytes), [&](const Row& row) {
        const Decimal counted = source.sign * row[moved::tradeqty];
        if (!keys.byLot)
            return totals.add(row[moved::stno], row[moved::goodno], counted);
        const int part = keys.byPeriod() ? (row[isBefore].isZero() ? label : 0) : PairTotals::noPart;
        const int item = totals.itemOf(
            PairTotals::lotKey(key, row[moved::goodno].toUtf8(), row.value(moved::lotno.name).toText().toUtf8(), part));
        totals.add(totals.warehouseOf(row[moved::stno].toUtf8()), item, counted);
    });
}

/// The lines in the file's order, each finding its header among those read once, as the join would pair them: for
/// many goods, whose lines a join would fetch line by line, each with its header, from all over the file. A line is
/// read where the engine holds it: its codes are found by their bytes, and only its quantity is made a number.
void addApart(Store& store, const MovementQuery& query, std::vector<PairTotals>& apart, Keys& keys) {
    const MovementSource& source = query.source;
    const Query lines = from(source.lines).where(query.ofLine);
    // Nor are the headers read of a kind that the firm does not use.
    if (!store.any(lines))
        return;
    const bool isOnHeader = source.warehouse.table == source.header.name;
    // A period's lines are told from those before it by their date, on the line or on its header.
    const bool isDatedOnHeader = keys.byPeriod() && query.date.table == source.header.name;
    std::optional<RowsByKey> headers;
    if (query.header != HeaderJoin::none) {
        std::vector<Selected> taken;
        if (isOnHeader)
            taken.emplace_back(moved::stno, source.warehouse);
        if (isDatedOnHeader)
            taken.emplace_back(moved::tradedate, query.date);
        const auto missing =
            query.header == HeaderJoin::inner ? RowsByKey::Missing::leftOut : RowsByKey::Missing::blank;
        headers.emplace(store, from(source.lines), source.header, source.header.name, source.number, taken,
                        query.ofHeader, missing);
    }
    constexpr int goods = 0, quantity = 1, warehouse = 2, number = 3, lot = 4, date = 5;
    const bool isDatedOnLine = keys.byPeriod() && !isDatedOnHeader;
    const Query read = lines.select({{moved::goodno, source.goods()},
                                     {moved::tradeqty, source.quantity},
                                     {moved::stno, isOnHeader ? Term("") : Term(source.warehouse)},
                                     {moved::tradeno, headers ? Term(in(source.lines.name, source.number)) : Term("")},
                                     {moved::lotno, keys.byLot ? lotOf(source) : Term("")},
                                     {moved::tradedate, isDatedOnLine ? Term(query.date) : Term(Date())}});
    const char label = keys.byPeriod() ? keys.partOf(source.label) : char(0);
    const auto partAt = [&](Date day) { return keys.byPeriod() ? int(keys.partOf(label, day)) : PairTotals::noPart; };

    // A whole table of lines is read in stretches at once, each added up apart, into the totals of its place among
    // the stretches, which every table's stretch there adds to: sums come to the same in any order.
    struct Joined {
        int warehouse; // -1 where the line holds its own
        Date date;
    };
    struct Stretch {
        PairTotals& totals;
        // The headers' warehouses come as texts, one for each slip; those of a run of slips are mostly the same.
        QString lastOnHeader;
        int lastOnHeaderAt = -1;
        // Of each header that the slip of the last line joins.
        std::vector<Joined> joined;
        std::string lastNumber;
        bool hasLast = false;
        QByteArray key;

        int headerWarehouse(const Value& code) {
            const QString text = code.toText();
            if (lastOnHeaderAt < 0 || text != lastOnHeader) {
                lastOnHeader = text;
                lastOnHeaderAt = totals.warehouseOf(text.toUtf8());
            }
            return lastOnHeaderAt;
        }
    };
    const std::vector<Query> stretches = store.inStretches(read, int(apart.size()));
    std::vector<Stretch> parts;
    parts.reserve(stretches.size());
    for (size_t part = 0; part < stretches.size(); ++part)
        parts.push_back({apart[part]});
    store.forEachCellsAtOnce(stretches, [&](int part, const Cells& line) {
        Stretch& at = parts[size_t(part)];
        const auto itemAt = [&](Date day) {
            return at.totals.itemOf(keys.byLot
                                        ? PairTotals::lotKey(at.key, line.text(goods), line.text(lot), partAt(day))
                                        : line.text(goods));
        };
        const Decimal counted = source.sign < 0 ? -line.number(quantity) : line.number(quantity);
        const Date lineDate = isDatedOnLine ? line.valueAs(moved::tradedate, date).toDate() : Date();
        if (!headers) {
            at.totals.add(at.totals.warehouseOf(line.text(warehouse)), itemAt(lineDate), counted);
            return;
        }
        // The lines of a slip lie together.
        if (const QByteArrayView slip = line.text(number);
            !at.hasLast || std::string_view(slip.data(), size_t(slip.size())) != at.lastNumber) {
            at.lastNumber.assign(slip.data(), size_t(slip.size()));
            at.hasLast = true;
            at.joined.clear();
            headers->forEachJoined(slip, [&](RowsByKey::Values header) {
                at.joined.push_back({isOnHeader ? at.headerWarehouse(header[0]) : -1,
                                     isDatedOnHeader ? header[isOnHeader ? 1 : 0].toDate() : Date()});
            });
        }
        for (const Joined& joined : at.joined)
            at.totals.add(joined.warehouse >= 0 ? joined.warehouse : at.totals.warehouseOf(line.text(warehouse)),
                          itemAt(isDatedOnHeader ? joined.date : lineDate), counted);
    });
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

/// Adds every part's totals into the first's: pairs of parts at once, then pairs of those.
void absorbAll(std::vector<PairTotals>& parts) {
    for (size_t step = 1; step < parts.size(); step *= 2) {
        std::vector<std::pair<size_t, size_t>> pairs;
        for (size_t into = 0; into + step < parts.size(); into += 2 * step)
            pairs.emplace_back(into, into + step);
        onThreads(int(pairs.size()), [&](int pair) {
            const auto [into, from] = pairs[size_t(pair)];
            parts[into].absorb(std::move(parts[from]));
        });
    }
}

/// By warehouse and goods, and by lot and by period as `keys` say.
WorkTable totalsOf(Session& session, MovementProfile profile, const MovementFilter& filter, Keys keys,
                   bool withZeros = true) {
    PairTotals totals;
    MovementFilter read = filter;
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
        totals.add(totals.warehouseOf(row[moved::stno].toUtf8()),
                   totals.itemOf(keys.byLot ? PairTotals::lotKey(key, goods, {}, part) : QByteArrayView(goods)),
                   row[moved::tradeqty]);
    }

    Transaction reading(session.store, Transaction::Mode::read);
    const bool isWide = takesManyGoods(session.store, filter);
    // The range is tested on the totals, where it cannot lead the reading to the index.
    if (isWide)
        read.fromGoods = read.toGoods = QString();
    std::vector<PairTotals> apart(static_cast<size_t>(stretchesAtOnce()));
    for (const MovementQuery& query : movementQueries(session.settings, profile, read, isWide)) {
        if (isWide)
            addApart(session.store, query, apart, keys);
        else
            addGrouped(session.store, query, totals, keys);
    }
    reading.commit();
    absorbAll(apart);
    totals.absorb(std::move(apart.front()));
    auto r = totals.rows(admitted(filter), keys, withZeros);
    return r;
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
    CodeIndex lots;
    QByteArray key, lot;
    const bool isWide = takesManyGoods(session.store, filter);
    const auto reached = [&](const ColumnDef& column) { return isWide ? unindexed(column) : Term(column); };
    session.store.forEachCells(from(bgoods::table)
                                   .select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity})
                                   .where(filter.admitting(reached(bgoods::goodno)) &&
                                          within(reached(bgoods::stno), filter.fromWarehouse, filter.toWarehouse)),
                               [&](const Cells& row) {
                                   if (lots.insert(placeKey(key, row.text(0), row.text(1), row.text(2))).second)
                                       totals.add(totals.warehouseOf(row.text(0)),
                                                  totals.itemOf(PairTotals::lotKey(lot, row.text(1), row.text(2))),
                                                  row.number(3));
                               });
    reading.commit();
    return totals.rows(admitted(filter), {.byLot = true}, false);
}

} // namespace qnvex::trade
