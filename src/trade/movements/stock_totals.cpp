// Stock by warehouse and goods, added up afresh from the documents.

#include "core/lookup/rows_by_key.h"
#include "platform/store/cells.h"
#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "schema/tables/goods.h"
#include "trade/movements/linked_systems.h"
#include "trade/movements/movements.h"

#include <numeric>

namespace qnvex::trade {
namespace {

/// Totals by warehouse and goods of quantities that come one at a time. The goods and the warehouses are each numbered
/// once by the bytes of their codes, and each warehouse keeps its sums by the goods' number: a line finds its place
/// with one probe of a flat table and without a text of its own. The codes are taken as they are stored, and fitted to
/// their columns once, at the end.
class PairTotals {
public:
    int warehouseOf(QByteArrayView code) {
        // The lines of a slip, and most lines of a table, share their warehouse.
        if (last_ >= 0 && warehouses_.at(last_) == code)
            return last_;
        const auto [number, isNew] = warehouses_.insert(code);
        if (isNew)
            sums_.emplace_back();
        return last_ = number;
    }

    int itemOf(QByteArrayView code) { return goods_.insert(code).first; }

    void add(int warehouse, int item, const Decimal& quantity) {
        std::vector<std::optional<Decimal>>& sums = sums_[warehouse];
        if (int(sums.size()) <= item)
            sums.resize(goods_.size());
        if (std::optional<Decimal>& sum = sums[item])
            *sum += quantity;
        else
            sum = quantity;
    }

    void add(const QString& warehouse, const QString& goods, const Decimal& quantity) {
        add(warehouseOf(warehouse.toUtf8()), itemOf(goods.toUtf8()), quantity);
    }

    /// Adds the totals of other lines, numbered apart.
    void absorb(const PairTotals& other) {
        for (int warehouse = 0; warehouse < other.warehouses_.size(); ++warehouse) {
            const int here = warehouseOf(other.warehouses_.at(warehouse));
            const std::vector<std::optional<Decimal>>& sums = other.sums_[size_t(warehouse)];
            for (int item = 0; item < std::ssize(sums); ++item)
                if (sums[size_t(item)])
                    add(here, itemOf(other.goods_.at(item)), *sums[size_t(item)]);
        }
    }

    /// `stno`, `goodno` and `tradeqty` by warehouse and goods, of the goods that `admits` takes.
    WorkTable rows(const std::function<bool(const QString& goods)>& admits) const {
        bool isFitted = true;
        const auto fitted = [&](const ColumnDef& column, const CodeIndex& codes) {
            std::vector<QString> texts;
            texts.reserve(codes.size());
            for (int number = 0; number < codes.size(); ++number) {
                const QString code = QString::fromUtf8(codes.at(number));
                texts.push_back(column.convert(code).toText());
                isFitted &= texts.back() == code;
            }
            return texts;
        };
        const std::vector<QString> warehouses = fitted(moved::stno, warehouses_), goods = fitted(moved::goodno, goods_);
        // The few warehouses and the goods are each put in order once, and the rows follow that order.
        const auto inOrder = [](const std::vector<QString>& codes) {
            std::vector<int> order(codes.size());
            std::iota(order.begin(), order.end(), 0);
            std::ranges::sort(order, [&](int a, int b) { return big5::compare(codes[a], codes[b]) < 0; });
            return order;
        };
        std::vector<int> items = inOrder(goods);
        std::erase_if(items, [&](int item) { return !admits(goods[item]); });

        WorkTable rows({moved::stno, moved::goodno, moved::tradeqty});
        for (const int place : inOrder(warehouses)) {
            const std::vector<std::optional<Decimal>>& sums = sums_[place];
            for (const int item : items)
                if (item < int(sums.size()) && sums[item])
                    rows.append().setAt(0, warehouses[place]).setAt(1, goods[item]).setAt(2, *sums[item]);
        }
        // Codes that differ only by what their columns cut off are one.
        return isFitted ? rows : rows.totals({moved::stno, moved::goodno}, {moved::tradeqty});
    }

private:
    CodeIndex warehouses_;
    CodeIndex goods_;
    /// By the warehouse's number, then by the goods item's; nothing for an item without a line there.
    std::vector<std::vector<std::optional<Decimal>>> sums_;
    int last_ = -1;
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
/// many goods, whose lines a join would fetch line by line, each with its header, from all over the file. A line is
/// read where the engine holds it: its codes are found by their bytes, and only its quantity is made a number.
void addApart(Store& store, const MovementQuery& query, PairTotals& totals) {
    const MovementSource& source = query.source;
    const Query lines = from(source.lines).where(query.ofLine);
    // Nor are the headers read of a kind that the firm does not use.
    if (!store.any(lines))
        return;
    const bool isOnHeader = source.warehouse.table == source.header.name;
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
    constexpr int goods = 0, quantity = 1, warehouse = 2, number = 3;
    const Query read =
        lines.select({{moved::goodno, source.goods()},
                      {moved::tradeqty, source.quantity},
                      {moved::stno, isOnHeader ? Term("") : Term(source.warehouse)},
                      {moved::tradeno, headers ? Term(in(source.lines.name, source.number)) : Term("")}});

    // A whole table of lines is read in stretches at once, each added up apart: sums come to the same in any order.
    struct Stretch {
        PairTotals totals;
        // The headers' warehouses come as texts, one for each slip; those of a run of slips are mostly the same.
        QString lastOnHeader;
        int lastOnHeaderAt = -1;
        // Of each header that the slip of the last line joins, its warehouse, or -1 where the line holds its own.
        std::vector<int> joined;
        std::string lastNumber;
        bool hasLast = false;

        int headerWarehouse(const Value& code) {
            const QString text = code.toText();
            if (lastOnHeaderAt < 0 || text != lastOnHeader) {
                lastOnHeader = text;
                lastOnHeaderAt = totals.warehouseOf(text.toUtf8());
            }
            return lastOnHeaderAt;
        }
    };
    const std::vector<Query> stretches = store.inStretches(read, stretchesAtOnce());
    std::vector<Stretch> parts(stretches.size());
    store.forEachCellsAtOnce(stretches, [&](int part, const Cells& line) {
        Stretch& at = parts[size_t(part)];
        const int item = at.totals.itemOf(line.text(goods));
        const Decimal counted = source.sign < 0 ? -line.number(quantity) : line.number(quantity);
        if (!headers) {
            at.totals.add(at.totals.warehouseOf(line.text(warehouse)), item, counted);
            return;
        }
        // The lines of a slip lie together.
        if (const QByteArrayView slip = line.text(number);
            !at.hasLast || std::string_view(slip.data(), size_t(slip.size())) != at.lastNumber) {
            at.lastNumber.assign(slip.data(), size_t(slip.size()));
            at.hasLast = true;
            at.joined.clear();
            headers->forEachJoined(slip, [&](RowsByKey::Values header) {
                at.joined.push_back(isOnHeader ? at.headerWarehouse(header[0]) : -1);
            });
        }
        for (const int place : at.joined)
            at.totals.add(place >= 0 ? place : at.totals.warehouseOf(line.text(warehouse)), item, counted);
    });
    for (const Stretch& part : parts)
        totals.absorb(part.totals);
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
