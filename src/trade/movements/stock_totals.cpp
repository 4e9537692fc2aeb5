// Stock by warehouse and goods, added up afresh from the documents.

#include "core/lookup/rows_by_key.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "trade/movements/linked_systems.h"
#include "trade/movements/movements.h"

#include <QHash>

#include <numeric>

namespace qnvex::trade {
namespace {

/// Totals by warehouse and goods of quantities that come one at a time. Each goods item is numbered once, in one hash,
/// and each warehouse keeps its sums by that number: a line finds its place with one look-up. The codes are taken as
/// they are stored, and fitted to their columns once, at the end.
class PairTotals {
public:
    void add(const QString& warehouse, const QString& goods, const Decimal& quantity) {
        // The lines of a slip, and most lines of a table, share their warehouse.
        if (last_ < 0 || warehouses_[last_].code != warehouse)
            last_ = placeOf(warehouse);
        const qsizetype item = itemOf(goods);
        std::vector<std::optional<Decimal>>& sums = warehouses_[last_].sums;
        if (qsizetype(sums.size()) <= item)
            sums.resize(codes_.size());
        if (std::optional<Decimal>& sum = sums[item])
            *sum += quantity;
        else
            sum = quantity;
    }

    /// `stno`, `goodno` and `tradeqty` by warehouse and goods, of the goods that `admits` takes.
    WorkTable rows(const std::function<bool(const QString& goods)>& admits) const {
        bool isFitted = true;
        const auto fitted = [&](const ColumnDef& column, const QString& code) {
            const QString fit = column.convert(code).toText();
            isFitted &= fit == code;
            return fit;
        };
        std::vector<QString> warehouses, goods;
        for (const Warehouse& warehouse : warehouses_)
            warehouses.push_back(fitted(moved::stno, warehouse.code));
        for (const QString& code : codes_)
            goods.push_back(fitted(moved::goodno, code));
        // The few warehouses and the goods are each put in order once, and the rows follow that order.
        const auto inOrder = [](const std::vector<QString>& codes) {
            std::vector<qsizetype> order(codes.size());
            std::iota(order.begin(), order.end(), 0);
            std::ranges::sort(order, [&](qsizetype a, qsizetype b) { return big5::compare(codes[a], codes[b]) < 0; });
            return order;
        };
        std::vector<qsizetype> items = inOrder(goods);
        std::erase_if(items, [&](qsizetype item) { return !admits(goods[item]); });

        WorkTable rows({moved::stno, moved::goodno, moved::tradeqty});
        for (const qsizetype place : inOrder(warehouses)) {
            const std::vector<std::optional<Decimal>>& sums = warehouses_[place].sums;
            for (const qsizetype item : items)
                if (item < qsizetype(sums.size()) && sums[item])
                    rows.append().setAt(0, warehouses[place]).setAt(1, goods[item]).setAt(2, *sums[item]);
        }
        // Codes that differ only by what their columns cut off are one.
        return isFitted ? rows : rows.totals({moved::stno, moved::goodno}, {moved::tradeqty});
    }

private:
    struct Warehouse {
        QString code;
        /// By the number of the goods item; nothing for an item without a line here.
        std::vector<std::optional<Decimal>> sums;
    };

    int placeOf(const QString& warehouse) {
        const auto found = places_.constFind(warehouse);
        if (found != places_.cend())
            return *found;
        places_.insert(warehouse, int(warehouses_.size()));
        warehouses_.push_back({warehouse, {}});
        return int(warehouses_.size()) - 1;
    }

    qsizetype itemOf(const QString& goods) {
        const auto found = items_.constFind(goods);
        if (found != items_.cend())
            return *found;
        items_.insert(goods, codes_.size());
        codes_.push_back(goods);
        return codes_.size() - 1;
    }

    std::vector<Warehouse> warehouses_;
    QHash<QString, int> places_;
    int last_ = -1;
    QHash<QString, qsizetype> items_;
    QList<QString> codes_;
};

/// Each source's totals by one set query, joined to the headers: for a few goods, whose lines an index finds.
void addGrouped(Store& store, const MovementQuery& query, PairTotals& totals) {
    const MovementSource& source = query.source;
    const Query grouped = query.lines
                              .select({{moved::stno, source.warehouse},
                                       {moved::goodno, source.goods()},
                                       {moved::tradeqty, sql::sum(source.quantity)}})
                              .groupBy({moved::stno, moved::goodno}, Grouping::byBytes);
    store.forEach(grouped, [&](const Row& row) {
        totals.add(row[moved::stno], row[moved::goodno], source.sign * row[moved::tradeqty]);
    });
}

/// The lines in the file's order, each finding its header among those read once, as the join would pair them: for
/// many goods, whose lines a join would fetch line by line, each with its header, from all over the file.
void addApart(Store& store, const MovementQuery& query, PairTotals& totals) {
    const MovementSource& source = query.source;
    const Query lines = from(source.lines).where(query.ofLine);
    // Nor are the headers read of a kind that the firm does not use.
    if (!store.any(lines))
        return;
    const bool isOnHeader = source.warehouse.table == source.header.name;
    const ColumnDef number = in(source.lines.name, source.number);
    std::optional<RowsByKey> headers;
    if (query.header != HeaderJoin::none) {
        std::vector<Selected> taken;
        if (isOnHeader)
            taken.emplace_back(moved::stno, source.warehouse);
        const auto missing =
            query.header == HeaderJoin::inner ? RowsByKey::Missing::leftOut : RowsByKey::Missing::blank;
        headers.emplace(store, from(source.lines), source.header, source.header.name, source.number, taken,
                        query.ofHeader, missing);
    }
    const Query read = lines.select({{moved::goodno, source.goods()},
                                     {moved::tradeqty, source.quantity},
                                     {moved::stno, isOnHeader ? Term("") : Term(source.warehouse)},
                                     {moved::tradeno, headers ? Term(number) : Term("")}});

    // The warehouse of each header that the slip of the last line joins, or of the line where it holds its own.
    std::vector<QString> joined;
    std::optional<Value> lastNumber;
    store.forEachValues(read, [&](std::span<const Value> line) {
        const QString goods = line[0].toText();
        const Decimal quantity = source.sign < 0 ? -line[1].toDecimal() : line[1].toDecimal();
        if (!headers) {
            totals.add(line[2].toText(), goods, quantity);
            return;
        }
        // The lines of a slip lie together.
        if (!lastNumber || line[3] != *lastNumber) {
            lastNumber = line[3];
            joined.clear();
            headers->forEachJoined(number.convert(line[3]).toText().toUtf8(), [&](RowsByKey::Values header) {
                joined.push_back(isOnHeader ? header[0].toText() : QString());
            });
        }
        for (const QString& warehouse : joined)
            totals.add(isOnHeader ? warehouse : line[2].toText(), goods, quantity);
    });
}

/// Fetching the lines of many goods through their index is several times slower than reading all lines in order.
bool takesManyGoods(Store& store, const MovementFilter& filter) {
    const Query all = from(goods::table);
    return filter.goods.isEmpty() &&
           store.count(all.where(within(goods::goodno, filter.fromGoods, filter.toGoods))) * 4 > store.count(all);
}

} // namespace

WorkTable stockTotals(Session& session, MovementProfile profile, const MovementFilter& filter) {
    PairTotals totals;
    WorkTable linked({moved::stno, moved::goodno, moved::tradeqty});
    appendLinkedMovements(session, profile, filter, linked);
    for (const Row& row : linked)
        totals.add(row[moved::stno], row[moved::goodno], row[moved::tradeqty]);

    Transaction reading(session.store, Transaction::Mode::read);
    MovementFilter read = filter;
    const bool isWide = takesManyGoods(session.store, filter);
    // The range is tested on the totals, where it cannot lead the reading to the index.
    if (isWide)
        read.fromGoods = read.toGoods = QString();
    for (const MovementQuery& query : movementQueries(session.settings, profile, read, isWide))
        (isWide ? addApart : addGrouped)(session.store, query, totals);
    reading.commit();
    const Value first(filter.fromGoods), last(filter.toGoods);
    return totals.rows([&](const QString& goods) {
        const Value code(goods);
        return code >= first && (last.isBlank() || code <= last);
    });
}

} // namespace qnvex::trade
