#include "trade/posting/posting.h"

#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "platform/store/writes_together.h"
#include "schema/catalogue.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/tritem.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/points.h"

#include <limits>
#include <map>
#include <ranges>
#include <set>
#include <tuple>

namespace qnvex::trade {
namespace {

QString counterOf(const PostingPolicy& policy, const Row& header, const Row& line) {
    return (*policy.counter == CounterOf::header ? header : line)[common::ctmno];
}

/// Keys are not unique in older data, and only the first row of a key counts.
bool updateFirst(Store& store, const TableDef& table, const std::vector<Selected>& changes, const Condition& key) {
    const auto id = rowId(table);
    return store.update(table, changes, id == firstOf(from(table).select({{id, sql::min(id)}}).where(key))) > 0;
}

Selected raised(const ColumnDef& column, const Decimal& amount) {
    return {column, column + amount};
}

Selected advanced(const ColumnDef& column, Date date) {
    return {column, sql::choose(column < date, date, column)};
}

/// All that the policy's own layout posts for a document with this header.
PostedMarks postable(const Settings& settings, const PostingPolicy& policy, const Row& header) {
    PostedMarks marks;
    if (countsInStock(settings, policy, header))
        marks |= settings[setting::lotsModule] ? Posted::stock | Posted::lot | Posted::destinationLot
                                               : PostedMarks(Posted::stock);
    if (policy.order && (!policy.order->unless || header[*policy.order->unless].isEmpty()))
        marks |= Posted::orderLine | Posted::orderSubQuantity;
    if (policy.counter)
        marks |= Posted::counter;
    return marks;
}

PostedMarks marksIn(const Row& line) {
    return PostedMarks::fromInt(line.has(postedColumn.name) ? line[postedColumn] : 0);
}

/// The rows of the warehouses', the lots' and the counters' stock that a posting's lines move, read at once for all of
/// them where the first line needs one, and kept as the posting moves them: a line learns from them whether its row is
/// there and what its lot holds without asking, so that the posting's writes go to a server together. Only the posting
/// writes these rows, and a writer has the books to itself until it commits, so they stay what the store holds.
class StockRows {
public:
    /// A lot's row, as far as a posting reads it.
    struct Lot {
        RowId id;
        Decimal quantity;
        Date lastin;
    };

    StockRows(Store& store, std::set<QString> goods, std::set<QString> warehouses, std::set<QString> lots,
              std::set<QString> counters)
        : store_(store), goods_(std::move(goods)), warehouses_(std::move(warehouses)), lots_(std::move(lots)),
          counters_(std::move(counters)) {}

    /// Whether the goods have a row in the warehouse.
    bool inWarehouse(const QString& warehouse, const QString& goods) {
        const std::pair key{warehouse, goods};
        if (!known(goods, warehouse)) {
            if (!warehouseRows_.contains(key) &&
                store_.any(from(dgoods::table).where(dgoods::stno == warehouse && dgoods::goodno == goods)))
                warehouseRows_.insert(key);
            return warehouseRows_.contains(key);
        }
        read();
        return warehouseRows_.contains(key);
    }
    void addedToWarehouse(const QString& warehouse, const QString& goods) { warehouseRows_.emplace(warehouse, goods); }

    /// Whether the goods have a row at the customer's counter.
    bool atCounter(const QString& customer, const QString& goods) {
        const std::pair key{customer, goods};
        if (goods_.contains(goods) && counters_.contains(customer)) {
            read();
            return counterRows_.contains(key);
        }
        if (!counterRows_.contains(key) &&
            store_.any(from(cgoods::table).where(cgoods::ctmno == customer && cgoods::goodno == goods)))
            counterRows_.insert(key);
        return counterRows_.contains(key);
    }
    void addedToCounter(const QString& customer, const QString& goods) { counterRows_.emplace(customer, goods); }

    /// The lot's rows, in the order that they were made: the first is the one that a move changes.
    std::vector<Lot>& lot(const QString& lot, const QString& goods, const QString& warehouse) {
        const std::tuple key{lot, goods, warehouse};
        if (known(goods, warehouse) && lots_.contains(lot)) {
            read();
            return lotRows_[key];
        }
        if (const auto found = lotRows_.find(key); found != lotRows_.end())
            return found->second;
        std::vector<Lot>& rows = lotRows_[key];
        for (const Row& row :
             store_.fetch(lotsOf(bgoods::lotno == lot && bgoods::goodno == goods && bgoods::stno == warehouse)))
            rows.push_back({row.id(), row[bgoods::quantity], row[bgoods::lastin]});
        return rows;
    }
    void addedLot(const QString& lot, const QString& goods, const QString& warehouse, const Decimal& quantity,
                  Date lastin) {
        // After every row there is, as the store numbers them.
        lotRows_[{lot, goods, warehouse}].push_back(
            {std::numeric_limits<RowId>::max() - 1'000'000 + ++added_, quantity, lastin});
    }

    /// Reads what is read at once, unless it has been.
    void read() {
        if (std::exchange(read_, true) || goods_.empty())
            return;
        const std::vector<Value> goods(goods_.begin(), goods_.end());
        if (!counters_.empty()) {
            const std::vector<Value> counters(counters_.begin(), counters_.end());
            for (const Row& row :
                 store_.fetch(from(cgoods::table)
                                  .select({cgoods::ctmno, cgoods::goodno})
                                  .where(oneOf(cgoods::goodno, goods) && oneOf(cgoods::ctmno, counters))))
                counterRows_.emplace(row[cgoods::ctmno], row[cgoods::goodno]);
        }
        if (warehouses_.empty())
            return;
        const std::vector<Value> warehouses(warehouses_.begin(), warehouses_.end());
        for (const Row& row : store_.fetch(from(dgoods::table)
                                               .select({dgoods::stno, dgoods::goodno})
                                               .where(oneOf(dgoods::goodno, goods) && oneOf(dgoods::stno, warehouses))))
            warehouseRows_.emplace(row[dgoods::stno], row[dgoods::goodno]);
        if (lots_.empty())
            return;
        const std::vector<Value> lots(lots_.begin(), lots_.end());
        for (const Row& row : store_.fetch(
                 lotsOf(oneOf(bgoods::goodno, goods) && oneOf(bgoods::stno, warehouses) && oneOf(bgoods::lotno, lots))))
            lotRows_[{row[bgoods::lotno], row[bgoods::goodno], row[bgoods::stno]}].push_back(
                {row.id(), row[bgoods::quantity], row[bgoods::lastin]});
    }

private:
    bool known(const QString& goods, const QString& warehouse) const {
        return goods_.contains(goods) && warehouses_.contains(warehouse);
    }

    static Query lotsOf(const Condition& where) {
        return from(bgoods::table)
            .select({bgoods::lotno, bgoods::goodno, bgoods::stno, bgoods::quantity, bgoods::lastin})
            .where(where)
            .orderBy({rowId(bgoods::table)});
    }

    Store& store_;
    // What is read at once: every row of these goods in these warehouses, of these lots of them, and at these
    // customers' counters.
    const std::set<QString> goods_, warehouses_, lots_, counters_;
    bool read_ = false;
    std::set<std::pair<QString, QString>> warehouseRows_, counterRows_;
    std::map<std::tuple<QString, QString, QString>, std::vector<Lot>> lotRows_;
    RowId added_ = 0;
};

/// The row of a lot that a move of it changes, where it has one.
StockRows::Lot* movedRow(std::vector<StockRows::Lot>& rows) {
    return rows.empty() ? nullptr : &rows.front();
}

/// The row of a lot that was received first, as a line that takes goods out looks at it.
const StockRows::Lot* firstReceived(const std::vector<StockRows::Lot>& rows) {
    const auto first = std::ranges::min_element(rows, [](const StockRows::Lot& a, const StockRows::Lot& b) {
        return std::tie(a.lastin, a.id) < std::tie(b.lastin, b.id);
    });
    return first == rows.end() ? nullptr : &*first;
}

/// One line on its way through the counters.
class LineMove {
public:
    LineMove(Session& session, StockRows& rows, const PostingPolicy& policy, const LinePosting& posting, Row& line,
             Date date, PostedMarks wanted)
        : session_(session), store_(session.store), rows_(rows), policy_(policy), document_(posting.document),
          header_(posting.document.header), line_(line), goodno_(line_[common::goodno]), date_(date),
          direction_(posting.direction),
          // Rounded first, or the undo would not be the exact reverse.
          quantity_(direction_ * policy.quantity(line_).rounded(goods::quantity.decimals)), wanted_(wanted) {}

    /// Returns what was moved.
    PostedMarks run() {
        // Nothing waits for what the writes of the goods, the stock and the counter answer, and the rows that they move
        // are read before the first; an order line's move is told whether the order has the line.
        if ((wanted_ & Posted::stock) || (wanted_ & Posted::counter))
            rows_.read();
        {
            const WritesTogether together(store_);
            moveGoods();
            if (wanted_ & Posted::stock)
                moveStock();
        }
        if (wanted_ & Posted::orderLine)
            moveOrderLine(*policy_.order);
        if (wanted_ & Posted::counter) {
            const WritesTogether together(store_);
            moveCounter();
        }
        return done_;
    }

private:
    bool applying() const { return direction_ == Direction::apply; }

    void moveGoods() {
        const bool counted = wanted_.testFlag(Posted::stock);
        std::vector<Selected> changes;
        if (counted && policy_.warehouse != Warehouse::transfer)
            changes.push_back(raised(goods::quantity, policy_.sign * quantity_));
        for (const GoodsCounter& counter : policy_.counters)
            if (counted || counter.evenUncounted)
                changes.push_back(raised(counter.column, counter.sign * quantity_));
        if (const auto& last = policy_.lastDate; last && applying() && (counted || last->evenUncounted))
            changes.push_back(advanced(last->column, date_));
        if (!changes.empty())
            updateFirst(store_, goods::table, changes, goods::goodno == goodno_);
    }

    void moveStock() {
        const QString warehouse = warehouseOf(policy_, header_, line_);
        const Decimal moved = policy_.sign * quantity_;
        moveWarehouse(warehouse, moved);
        done_ |= Posted::stock;
        if (wanted_ & Posted::lot)
            done_.setFlag(Posted::lot, moveLot(warehouse, moved));
        if (policy_.warehouse != Warehouse::transfer)
            return;
        moveWarehouse(line_[tritem::istno], -moved);
        if (wanted_ & Posted::destinationLot)
            moveDestinationLot(warehouse, -moved);
    }

    void moveWarehouse(const QString& warehouse, const Decimal& moved) {
        if (rows_.inWarehouse(warehouse, goodno_)) {
            updateFirst(store_, dgoods::table, {raised(dgoods::quantity, moved)},
                        dgoods::stno == warehouse && dgoods::goodno == goodno_);
            return;
        }
        store_.insert(
            dgoods::table,
            Row(dgoods::table).set(dgoods::stno, warehouse).set(dgoods::goodno, goodno_).set(dgoods::quantity, moved));
        rows_.addedToWarehouse(warehouse, goodno_);
    }

    QString lot() const { return line_.has(common::lotno.name) ? line_[common::lotno] : QString(); }

    Condition lotIn(const QString& warehouse) const {
        return bgoods::lotno == lot() && bgoods::goodno == goodno_ && bgoods::stno == warehouse;
    }

    void addLot(Row lot, const QString& warehouse, const Decimal& moved) {
        lot.set(bgoods::lotno, this->lot()).set(bgoods::goodno, goodno_);
        store_.insert(bgoods::table, lot.set(bgoods::stno, warehouse).set(bgoods::quantity, moved));
        rows_.addedLot(this->lot(), goodno_, warehouse, moved, lot[bgoods::lastin]);
    }

    /// Moves the lot's row in the warehouse by as much, where it has one, as `updateFirst` does. Whether it had.
    bool moveLotRow(const QString& warehouse, const std::vector<Selected>& changes, const Decimal& moved,
                    bool receives) {
        StockRows::Lot* row = movedRow(rows_.lot(lot(), goodno_, warehouse));
        if (!row)
            return false;
        updateFirst(store_, bgoods::table, changes, lotIn(warehouse));
        row->quantity += moved;
        if (receives && row->lastin < date_)
            row->lastin = date_;
        return true;
    }

    /// Older lines do not say whether their lot moved; without a row it is taken that it did not.
    bool undoesRecordedLine() const { return !applying() && marksIn(line_).testFlag(Posted::recorded); }

    Decimal lotPrice() const { return policy_.lotPrice(line_, session_.decimals().price); }

    /// The goods' lot rows in the warehouse, the first received first.
    WorkTable lotsIn(const QString& warehouse) const {
        return store_.fetch(from(bgoods::table)
                                .where(bgoods::goodno == goodno_ && bgoods::stno == warehouse)
                                .orderBy({bgoods::lastin, bgoods::lotno, rowId(bgoods::table)}));
    }

    /// What the lot's row holds; none without a row.
    static std::optional<Decimal> holding(const WorkTable& lots, const QString& lot) {
        for (const Row& row : lots)
            if (row[bgoods::lotno] == lot)
                return row[bgoods::quantity];
        return std::nullopt;
    }

    Decimal heldWithoutLot(const QString& warehouse, const WorkTable& lots) const {
        Decimal named;
        for (const Row& row : lots)
            if (!row[bgoods::lotno].isEmpty())
                named += row[bgoods::quantity];
        return store_.value(dgoods::quantity,
                            from(dgoods::table).where(dgoods::stno == warehouse && dgoods::goodno == goodno_)) -
               named;
    }

    /// The named lots that hold some of the goods, as a refusal lists them for the clerk to choose from.
    static QStringList holders(const WorkTable& lots) {
        QStringList held;
        for (const Row& row : lots)
            if (!row[bgoods::lotno].isEmpty() && row[bgoods::quantity] > 0)
                held << QString("%1(%2)").arg(row[bgoods::lotno], row[bgoods::quantity].toString());
        return held;
    }

    [[noreturn]] void refuseLot(const QString& warehouse, const QStringList& held) const {
        const QString where =
            line_.has(common::line_no.name) ? QString("第%1行 ").arg(line_[common::line_no].toString()) : QString();
        const QString what = lot().isEmpty() ? QString("未輸入批號,庫存在批號%1").arg(held.join("、"))
                                             : QString("批號%1沒有庫存").arg(lot());
        const QString remedy = held.isEmpty() ? QString("請清除批號欄的批號") : QString("請在批號欄輸入其中一個批號");
        Refusal refusal(QString("%1貨品代號:%2 庫別:%3 %4,%5").arg(where, goodno_, warehouse, what, remedy));
        refusal.box = lotCellOf(document_, line_);
        throw refusal;
    }

    /// Goods taken out of the warehouse without a lot leave it from a lot that holds them: the goods' blank lot,
    /// which holds those received without one, where that holds them all or no named lot holds any. Else they leave
    /// the one named lot that holds some; of several, a layout that has a lot cell refuses the line for the clerk to
    /// name the lot, and one without takes the lot received first that holds them all, or the fullest.
    void chooseLotTakenFrom(const QString& warehouse, const Decimal& moved) {
        // Most such lines take from a blank lot that holds them all, and its row alone decides (its first in the order
        // of receipt, as `holding` finds it): the goods' other lots, more with every year, are read only where it
        // does not.
        if (const StockRows::Lot* own = firstReceived(rows_.lot(lot(), goodno_, warehouse));
            own && own->quantity >= -moved)
            return;
        const WorkTable lots = lotsIn(warehouse);
        const QStringList held = holders(lots);
        const std::optional<Decimal> own = holding(lots, lot());
        if (held.isEmpty() || own.value_or(heldWithoutLot(warehouse, lots) - moved) >= -moved)
            return;
        if (!line_.has(common::lotno.name) || (held.size() > 1 && !policy_.choosesLot))
            refuseLot(warehouse, held);
        // In the order of receipt: the first that holds them all, else the fullest.
        const auto holdsAll = [&](const Row& row) { return row[bgoods::quantity] >= -moved; };
        const Row* chosen = nullptr;
        for (const Row& row : lots)
            if (!row[bgoods::lotno].isEmpty() &&
                (!chosen || (!holdsAll(*chosen) && row[bgoods::quantity] > (*chosen)[bgoods::quantity])))
                chosen = &row;
        line_.set(common::lotno, (*chosen)[bgoods::lotno]);
    }

    /// With lots on, every move of a warehouse's stock moves one of its lots by as much, so that the lots add up to the
    /// warehouse. A lot row is made where it is missing; the blank lot's row starts with what no named lot held. Goods
    /// taken out of a named lot need its row.
    bool moveLot(const QString& warehouse, const Decimal& moved) {
        const bool takes = applying() && moved < 0;
        const bool named = !lot().isEmpty();
        if (takes && !named)
            chooseLotTakenFrom(warehouse, moved);
        const bool receives = applying() && policy_.lots == Lots::received;
        std::vector<Selected> changes{raised(bgoods::quantity, moved)};
        if (receives)
            changes.insert(changes.end(), {advanced(bgoods::lastin, date_),
                                           {bgoods::limitdate, line_[bgoods::limitdate]},
                                           {bgoods::makedate, line_[bgoods::makedate]},
                                           {bgoods::inprice, lotPrice()}});
        if (moveLotRow(warehouse, changes, moved, receives))
            return true;
        // The lots are read only to tell the clerk which of them hold the goods.
        if (takes && named)
            refuseLot(warehouse, holders(lotsIn(warehouse)));
        if (!applying() && !undoesRecordedLine())
            return false;

        Row lot(bgoods::table);
        if (applying() && policy_.lots != Lots::created && policy_.lots != Lots::existingOnly)
            lot.copyFrom(line_, {bgoods::limitdate, bgoods::makedate}).set(bgoods::inprice, lotPrice());
        addLot(lot.set(bgoods::lastin, receives ? date_ : Date()), warehouse, startOf(warehouse, moved));
        return true;
    }

    /// What a new lot row holds once the line has moved it: a named lot what the line moved, the blank lot the stock
    /// of the warehouse, which the line has moved already, that no named lot holds.
    Decimal startOf(const QString& warehouse, const Decimal& moved) const {
        return lot().isEmpty() ? heldWithoutLot(warehouse, lotsIn(warehouse)) : moved;
    }

    void moveDestinationLot(const QString& source, const Decimal& moved) {
        const QString destination = line_[tritem::istno];
        done_ |= Posted::destinationLot;
        if (moveLotRow(destination, {raised(bgoods::quantity, moved)}, moved, false) ||
            !(applying() || undoesRecordedLine()))
            return;
        Row lot = store_.firstOrBlank(from(bgoods::table).where(lotIn(source)));
        addLot(lot.set(bgoods::inprice, lot[bgoods::inprice].rounded(session_.decimals().price)), destination,
               startOf(destination, moved));
    }

    void moveOrderLine(const OrderLink& link) {
        const QString order = line_[link.order];
        if (order.isEmpty())
            return;
        const bool withSubQuantity = link.movedSubQuantity && wanted_.testFlag(Posted::orderSubQuantity);
        std::vector<Selected> changes{raised(link.moved, quantity_)};
        if (withSubQuantity)
            changes.push_back(raised(*link.movedSubQuantity, direction_ * line_[opitem::subqty]));
        if (link.dated && applying())
            changes.emplace_back(*link.dated, date_);
        const Name& table = link.order.table;
        if (updateFirst(store_, tableOf(link.order), changes,
                        link.order == order && in(table, common::goodno) == goodno_ &&
                            in(table, opitem::shipdate) == line_.value(link.due))) {
            done_.setFlag(Posted::orderLine).setFlag(Posted::orderSubQuantity, withSubQuantity);
            if (link.onward)
                link.onward(store_, order, goodno_, quantity_);
        }
    }

    void moveCounter() {
        const QString customer = counterOf(policy_, header_, line_);
        const Decimal moved = -policy_.sign * quantity_;
        if (rows_.atCounter(customer, goodno_)) {
            updateFirst(store_, cgoods::table, {raised(cgoods::tradeqty, moved)},
                        cgoods::ctmno == customer && cgoods::goodno == goodno_);
        } else {
            store_.insert(cgoods::table, Row(cgoods::table)
                                             .set(cgoods::ctmno, customer)
                                             .set(cgoods::goodno, goodno_)
                                             .set(cgoods::tradeqty, moved));
            rows_.addedToCounter(customer, goodno_);
        }
        done_ |= Posted::counter;
    }

    Session& session_;
    Store& store_;
    StockRows& rows_;
    const PostingPolicy& policy_;
    const Document& document_;
    const Row& header_;
    Row& line_;
    const QString goodno_;
    const Date date_;
    const Direction direction_;
    const Decimal quantity_;
    const PostedMarks wanted_;
    PostedMarks done_ = Posted::recorded;
};

bool namesStoredLot(const Row& line) {
    return line.has(common::lotno.name) && !line[common::lotno].isEmpty() && line.id() != 0;
}

/// A line that names a lot in older data came from a layout that posts lots.
PostedMarks leftOutFor(const PostingPolicy& policy, const Row& line) {
    PostedMarks had = marksIn(line);
    if (!had && namesStoredLot(line))
        had = Posted::lot;
    return policy.leftOut & ~had;
}

/// The stock rows that the lines may move: of their goods in their warehouses, and of their lots there.
StockRows stockRowsOf(Session& session, const PostingPolicy& policy, const Row& header, const std::vector<Row>& lines) {
    const bool withLots = session.settings[setting::lotsModule];
    std::set<QString> goods, warehouses, lots, counters;
    for (const Row& line : lines) {
        if (!policy.moves(line) || (policy.warehouse == Warehouse::none && !policy.counter))
            continue;
        goods.insert(line[common::goodno]);
        if (policy.counter)
            counters.insert(counterOf(policy, header, line));
        if (policy.warehouse == Warehouse::none)
            continue;
        warehouses.insert(warehouseOf(policy, header, line));
        if (policy.warehouse == Warehouse::transfer)
            warehouses.insert(line[tritem::istno]);
        if (withLots)
            lots.insert(line.has(common::lotno.name) ? line[common::lotno] : QString());
    }
    // A line that names no lot may take the goods' blank one.
    if (!lots.empty())
        lots.insert(QString());
    return StockRows(session.store, std::move(goods), std::move(warehouses), std::move(lots), std::move(counters));
}

} // namespace

void post(Session& session, const DocumentKind& kind, Document& document, Direction direction) {
    session.store.requireTransaction("單據的過帳");
    if (kind.effects)
        kind.effects(session, document, direction);
    postPoints(session, kind, document, direction);
    const Row& header = document.header;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting)
            continue;
        const PostingPolicy& policy = *table.posting;
        const PostedMarks allowed = postable(session.settings, policy, header);
        StockRows stockRows = stockRowsOf(session, policy, header, document.*rows);
        for (Row& line : document.*rows) {
            if (!policy.moves(line))
                continue;
            const PostedMarks wanted = direction == Direction::apply ? allowed & ~leftOutFor(policy, line)
                                                                     : postedBy(session.settings, policy, header, line);
            const LinePosting posting{document, line, direction, wanted.testFlag(Posted::stock)};
            if (kind.lineEffects && rows == &Document::lines)
                kind.lineEffects(session, posting);
            const PostedMarks done =
                LineMove(session, stockRows, policy, posting, line, header[kind.date], wanted).run();
            if (direction == Direction::apply && line.has(postedColumn.name))
                line.set(postedColumn, int(done.toInt()));
        }
    }
}

std::optional<RefusedBox> lotCellOf(const Document& document, const Row& line) {
    const auto at = std::ranges::find(document.lines, &line, [](const Row& each) { return &each; });
    if (at == document.lines.end() || !line.has(common::lotno.name))
        return std::nullopt;
    return RefusedBox{.column = common::lotno.name.toString(), .line = int(at - document.lines.begin())};
}

bool countsInStock(const Settings& settings, const PostingPolicy& policy, const Row& header) {
    const bool mayBeMarked =
        policy.counting == Counting::unlessMarked ||
        (policy.counting == Counting::unlessMarkedWhereOffered && settings[setting::receivingMaySkipStock]);
    return policy.warehouse != Warehouse::none && !(mayBeMarked && header[common::stmark] == 1);
}

PostedMarks postedBy(const Settings& settings, const PostingPolicy& policy, const Row& header, const Row& line) {
    if (const PostedMarks marks = marksIn(line); marks & Posted::recorded)
        return marks;
    if (!policy.moves(line))
        return {};
    PostedMarks marks = postable(settings, policy, header) & ~leftOutFor(policy, line);
    // Before lines recorded what they moved, a layout without a lot cell moved no lot, unless the line named one.
    if (policy.choosesLot && !namesStoredLot(line))
        marks &= ~PostedMarks(Posted::lot);
    return marks;
}

QString warehouseOf(const PostingPolicy& policy, const Row& header, const Row& line) {
    return (policy.warehouse == Warehouse::ofHeader ? header : line)[common::stno];
}

namespace {

bool copiesFromHeader(const LineTable& table, const Name& column) {
    return std::ranges::any_of(table.copied, [&](const CopiedColumn& copied) { return copied.to.name == column; });
}

/// The line's place among those typed, of the one kept at `kept`.
int typedPlace(const LineTable& table, const std::vector<Row>& typed, int kept) {
    const ShapePtr shape = Shape::of(*table.table);
    for (int at = 0; at < int(typed.size()); ++at)
        if (table.keeps(Row(shape).copyFrom(typed[at])) && kept-- == 0)
            return at;
    return kept;
}

} // namespace

void refuseNowhere(Session& session, const DocumentKind& kind, const Document& document, const Document& typed) {
    const Row& header = document.header;
    /// A box that a line takes its warehouse from, with what it holds.
    struct Place {
        const LineTable* table;
        const std::vector<Row>* typed;
        int kept;
        Name column;
        bool namesHeader;
        QString code;
    };
    std::vector<Place> places;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting || !countsInStock(session.settings, *table.posting, header))
            continue;
        const PostingPolicy& policy = *table.posting;
        std::vector<Name> columns{common::stno.name};
        if (policy.warehouse == Warehouse::transfer)
            columns.push_back(tritem::istno.name);
        const std::vector<Row>& lines = document.*rows;
        for (int kept = 0; kept < int(lines.size()); ++kept) {
            const Row& line = lines[kept];
            if (!policy.moves(line) || !line.has(common::goodno.name) || line[common::goodno].isEmpty())
                continue;
            for (const Name& column : columns) {
                const bool ofHeader = policy.warehouse == Warehouse::ofHeader;
                const QString code = (ofHeader ? header : line).value(column).toText().trimmed();
                // A transfer's lines take the header's destination where they have none of their own.
                const bool namesHeader = ofHeader || copiesFromHeader(table, column) ||
                                         (policy.warehouse == Warehouse::transfer && header.has(column) &&
                                          header.value(column).toText().trimmed() == code);
                places.push_back({&table, &(typed.*rows), kept, column, namesHeader, code});
            }
        }
    }
    const auto refuse = [](const Place& place, const QString& naming) {
        const QString caption = place.column == tritem::istno.name ? "調入庫別" : "庫別";
        if (place.namesHeader)
            return blankBox({.column = place.column.toString(), .naming = naming}, caption);
        const int shown = typedPlace(*place.table, *place.typed, place.kept);
        return blankBox(
            {.column = place.column.toString(), .line = shown, .naming = QString("第%1行 ").arg(shown + 1) + naming},
            caption);
    };
    for (const Place& place : places)
        if (place.code.isEmpty())
            throw refuse(place, "未輸入%1,故不可存檔");
    // Read once for all the codes, inside the save's transaction, where a code change has renamed a warehouse.
    std::set<QString> unfiled;
    for (const Place& place : places)
        unfiled.insert(place.code);
    if (unfiled.empty())
        return;
    const std::vector<Value> codes(unfiled.begin(), unfiled.end());
    for (const Row& warehouse :
         session.store.fetch(from(stock::table).select({stock::stno}).where(oneOf(stock::stno, codes))))
        unfiled.erase(warehouse[stock::stno]);
    for (const Place& place : places)
        if (unfiled.contains(place.code))
            throw refuse(place, "%1 " + place.code + " 不在檔內,故不可存檔");
}

void dropEmptied(Session& session, const DocumentKind& kind, const Document& stored) {
    Store& store = session.store;
    // Of the lots, only the blank one, and only while it keeps no price or date: it is made again wherever it is
    // missing, while a line that names a lot without a row is refused.
    const Condition bareLot = bgoods::lotno == QString() && bgoods::quantity == Decimal() &&
                              bgoods::inprice == Decimal() && bgoods::lastin == Date() && bgoods::limitdate == Date() &&
                              bgoods::makedate == Date();
    std::set<std::pair<QString, QString>> places;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting)
            continue;
        const PostingPolicy& policy = *table.posting;
        for (const Row& line : stored.*rows) {
            if (!postedBy(session.settings, policy, stored.header, line).testFlag(Posted::stock))
                continue;
            places.emplace(line[common::goodno], warehouseOf(policy, stored.header, line));
            if (policy.warehouse == Warehouse::transfer)
                places.emplace(line[common::goodno], line[tritem::istno]);
        }
    }
    if (places.empty())
        return;
    // Only a warehouse that holds none of the goods in any lot lets its rows go: the lots of a warehouse that still
    // holds some are what its lines choose from. What still holds some is read at once for all the places.
    std::set<QString> goods, warehouses;
    for (const auto& [code, warehouse] : places) {
        goods.insert(code);
        warehouses.insert(warehouse);
    }
    const std::vector<Value> goodsCodes(goods.begin(), goods.end()),
        warehouseCodes(warehouses.begin(), warehouses.end());
    for (const Row& held :
         store.fetch(from(dgoods::table)
                         .select({dgoods::goodno, dgoods::stno})
                         .where(oneOf(dgoods::goodno, goodsCodes) && oneOf(dgoods::stno, warehouseCodes) &&
                                dgoods::quantity != Decimal())))
        places.erase({held[dgoods::goodno], held[dgoods::stno]});
    if (places.empty())
        return;
    for (const Row& held :
         store.fetch(from(bgoods::table)
                         .select({bgoods::goodno, bgoods::stno})
                         .where(oneOf(bgoods::goodno, goodsCodes) && oneOf(bgoods::stno, warehouseCodes) &&
                                bgoods::quantity != Decimal())))
        places.erase({held[bgoods::goodno], held[bgoods::stno]});
    const WritesTogether together(store);
    for (const auto& [code, warehouse] : places) {
        store.remove(dgoods::table, dgoods::goodno == code && dgoods::stno == warehouse);
        store.remove(bgoods::table, bgoods::goodno == code && bgoods::stno == warehouse && bareLot);
    }
}

void refuseShortCounters(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved) {
    // What the save takes from each counter, the stored version given back, and the first line of the saved version
    // that takes from it, where the refusal puts the cursor.
    std::map<std::pair<QString, QString>, Decimal> taken;
    std::map<std::pair<QString, QString>, int> takenBy;
    const auto follow = [&](const Document& document, int direction, bool storedMarks) {
        for (const auto& [table, rows] : kind.lineTables()) {
            if (!table.posting || !table.posting->counter)
                continue;
            const PostingPolicy& policy = *table.posting;
            const std::vector<Row>& lines = document.*rows;
            for (int at = 0; at < int(lines.size()); ++at) {
                const Row& line = lines[at];
                const PostedMarks marks = storedMarks ? postedBy(session.settings, policy, document.header, line)
                                                      : postable(session.settings, policy, document.header);
                if (!policy.moves(line) || !marks.testFlag(Posted::counter))
                    continue;
                const std::pair place{counterOf(policy, document.header, line), line[common::goodno]};
                const Decimal moved = direction * policy.sign * policy.quantity(line).rounded(goods::quantity.decimals);
                taken[place] += moved;
                if (direction > 0 && moved > 0 && rows == &Document::lines)
                    takenBy.try_emplace(place, at);
            }
        }
    };
    if (stored)
        follow(*stored, -1, true);
    if (saved)
        follow(*saved, 1, false);
    // What is left at each counter that the save takes from, its first row by the order made, read at once.
    std::set<QString> customers, goodsTaken;
    for (const auto& [place, amount] : taken)
        if (amount > 0) {
            customers.insert(place.first);
            goodsTaken.insert(place.second);
        }
    if (customers.empty())
        return;
    std::map<std::pair<QString, QString>, Decimal> lefts;
    for (const Row& row :
         session.store.fetch(from(cgoods::table)
                                 .select({cgoods::ctmno, cgoods::goodno, cgoods::tradeqty})
                                 .where(oneOf(cgoods::ctmno, std::vector<Value>(customers.begin(), customers.end())) &&
                                        oneOf(cgoods::goodno, std::vector<Value>(goodsTaken.begin(), goodsTaken.end())))
                                 .orderBy({rowId(cgoods::table)})))
        lefts.try_emplace({row[cgoods::ctmno], row[cgoods::goodno]}, row[cgoods::tradeqty]);
    for (const auto& [place, amount] : taken) {
        if (amount <= 0)
            continue;
        const auto& [customer, goods] = place;
        const auto found = lefts.find(place);
        const Decimal left = found == lefts.end() ? Decimal() : found->second;
        if (left >= 0)
            continue;
        Refusal refusal(QString("客戶%1寄售庫存不足,貨品代號:%2 櫃上僅剩%3,%4")
                            .arg(customer, goods, (left + amount).toString(), saved ? "不可存檔" : "無法刪除"),
                        BoxKind::stop);
        if (const auto line = takenBy.find(place); line != takenBy.end())
            refusal.box = RefusedBox{.column = common::tradeqty.name.toString(), .line = line->second};
        throw refusal;
    }
}

namespace {

/// A lot of a warehouse at a customer's counter: customer, goods, warehouse and lot.
using CounterLotKey = std::tuple<QString, QString, QString, QString>;

/// Where a goods line sends goods to a counter from its lot, negative where it takes them back into it.
std::optional<std::pair<CounterLotKey, Decimal>> sentBy(Session& session, const DocumentKind& kind,
                                                        const Document& document, const Row& line, bool stored) {
    const PostingPolicy& policy = *kind.lines.posting;
    const PostedMarks marks = stored ? postedBy(session.settings, policy, document.header, line)
                                     : postable(session.settings, policy, document.header);
    if (!policy.moves(line) || !marks.testFlag(Posted::counter) || !marks.testFlag(Posted::stock))
        return std::nullopt;
    return std::pair{CounterLotKey{counterOf(policy, document.header, line), line[common::goodno],
                                   warehouseOf(policy, document.header, line),
                                   line.has(common::lotno.name) ? line[common::lotno] : QString()},
                     -policy.sign * policy.quantity(line).rounded(goods::quantity.decimals)};
}

std::map<CounterLotKey, Decimal> sentByLot(Session& session, const DocumentKind& kind, const Document& document,
                                           bool stored) {
    std::map<CounterLotKey, Decimal> sent;
    for (const Row& line : document.lines)
        if (const auto moved = sentBy(session, kind, document, line, stored))
            sent[moved->first] += moved->second;
    return sent;
}

Decimal sentOf(const std::map<CounterLotKey, Decimal>& sent, const CounterLotKey& key) {
    const auto found = sent.find(key);
    return found == sent.end() ? Decimal() : found->second;
}

QString shownLot(const QString& lot) {
    return lot.isEmpty() ? QString("無批號") : "批號" + lot;
}

QString unplacedLot(const QString& goods, const QString& lot, const QString& warehouse, const QString& customer) {
    return QString("貨品代號:%1 %2 未曾由庫別%3上櫃至客戶%4,不可退回此批號")
        .arg(goods, shownLot(lot), warehouse, customer);
}

/// The first line of the saved document that takes the lot's goods back, as the refusal names it.
std::optional<int> takingBack(Session& session, const DocumentKind& kind, const Document& saved,
                              const CounterLotKey& key) {
    for (int at = 0; at < int(saved.lines.size()); ++at)
        if (const auto moved = sentBy(session, kind, saved, saved.lines[at], false);
            moved && moved->first == key && moved->second < 0)
            return at;
    return std::nullopt;
}

} // namespace

void refuseOverReturnedLots(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved) {
    if (!session.settings[setting::lotsModule] || !kind.lines.posting || !kind.lines.posting->counter ||
        kind.lines.posting->warehouse == Warehouse::none)
        return;
    const auto before = stored ? sentByLot(session, kind, *stored, true) : std::map<CounterLotKey, Decimal>();
    const auto after = saved ? sentByLot(session, kind, *saved, false) : std::map<CounterLotKey, Decimal>();
    std::set<CounterLotKey> lowered;
    for (const auto* sent : {&before, &after})
        for (const auto& key : std::views::keys(*sent))
            if (sentOf(after, key) < sentOf(before, key))
                lowered.insert(key);
    std::map<std::pair<QString, QString>, std::vector<CounterLot>> read;
    for (const CounterLotKey& key : lowered) {
        const auto& [customer, goods, warehouse, lot] = key;
        auto [at, isNew] = read.try_emplace({customer, goods});
        if (isNew)
            at->second = counterLots(session.store, customer, goods);
        // The table holds the other documents' lines alone: the stored version is gone, the saved one not yet written.
        CounterLot others{warehouse, lot, {}, {}};
        if (const auto found = std::ranges::find_if(
                at->second, [&](const CounterLot& held) { return held.warehouse == warehouse && held.lotno == lot; });
            found != at->second.end())
            others = *found;
        const Decimal out = others.out + sentOf(after, key);
        if (out >= 0 || out >= others.out + sentOf(before, key))
            continue;
        const std::optional<int> line = saved ? takingBack(session, kind, *saved, key) : std::nullopt;
        if (!line)
            throw Refusal(QString("客戶%1寄售貨品代號:%2 庫別:%3 %4 已退回%5,上櫃數量不可小於已退數量,%6")
                              .arg(customer, goods, warehouse, shownLot(lot), (others.sent - others.out).toString(),
                                   saved ? "不可存檔" : "無法刪除"),
                          BoxKind::stop);
        const Decimal sent = others.sent + std::max(sentOf(after, key), Decimal());
        const QString where = QString("第%1行 ").arg(*line + 1);
        Refusal refusal(where + (sent.isZero()
                                     ? unplacedLot(goods, lot, warehouse, customer)
                                     : QString("貨品代號:%1 %2 由庫別%3上櫃至客戶%4尚未退回%5,退回數量%6超過可退數量")
                                           .arg(goods, shownLot(lot), warehouse, customer, others.out.toString(),
                                                (-sentOf(after, key)).toString())),
                        BoxKind::stop);
        refusal.box = RefusedBox{.column = common::lotno.name.toString(), .line = *line};
        throw refusal;
    }
}

void refuseUnplacedLot(Store& store, const QString& customer, const QString& goods, const QString& warehouse,
                       const QString& lot) {
    if (lot.isEmpty() || customer.isEmpty() || goods.isEmpty())
        return;
    const std::vector<CounterLot> lots = counterLots(store, customer, goods);
    if (std::ranges::none_of(lots, [&](const CounterLot& held) {
            return held.warehouse == warehouse && held.lotno == lot && held.sent > 0;
        }))
        throw Refusal(unplacedLot(goods, lot, warehouse, customer), BoxKind::stop);
}

} // namespace qnvex::trade
