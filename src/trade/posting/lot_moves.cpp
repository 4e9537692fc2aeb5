// How a line moves a lot of its warehouse: the lot that goods taken out without one leave, and the lot's row, made
// where it is missing.

#include "trade/posting/moving.h"

#include "core/session/refusal.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/tritem.h"
#include "trade/posting/posting.h"

namespace qnvex::trade::moving {
namespace {

/// What the lot's row holds; none without a row.
std::optional<Decimal> holding(const WorkTable& lots, const QString& lot) {
    for (const Row& row : lots)
        if (row[bgoods::lotno] == lot)
            return row[bgoods::quantity];
    return std::nullopt;
}

/// The named lots that hold some of the goods, as a refusal lists them for the clerk to choose from.
QStringList holders(const WorkTable& lots) {
    QStringList held;
    for (const Row& row : lots)
        if (!row[bgoods::lotno].isEmpty() && row[bgoods::quantity] > 0)
            held << QString("%1(%2)").arg(row[bgoods::lotno], row[bgoods::quantity].toString());
    return held;
}

} // namespace

Condition LineMove::lotIn(const QString& warehouse) const {
    return bgoods::lotno == lot() && bgoods::goodno == goodno_ && bgoods::stno == warehouse;
}

std::vector<std::pair<ColumnDef, Value>> LineMove::lotKey(const QString& warehouse) const {
    return {{bgoods::lotno, lot()}, {bgoods::goodno, goodno_}, {bgoods::stno, warehouse}};
}

void LineMove::addLot(Row lot, const QString& warehouse, const Decimal& moved) {
    lot.set(bgoods::lotno, this->lot()).set(bgoods::goodno, goodno_);
    store_.insert(bgoods::table, lot.set(bgoods::stno, warehouse).set(bgoods::quantity, moved));
    rows_.addedLot(this->lot(), goodno_, warehouse, moved, lot[bgoods::lastin]);
}

/// Moves the lot's row in the warehouse by as much, where it has one, as `Store::updateFirst` does. Whether it had.
bool LineMove::moveLotRow(const QString& warehouse, const std::vector<Selected>& changes, const Decimal& moved,
                          bool receives) {
    StockRows::Lot* row = movedRow(rows_.lot(lot(), goodno_, warehouse));
    if (!row)
        return false;
    store_.updateFirst(bgoods::table, changes, lotKey(warehouse));
    row->quantity += moved;
    if (receives && row->lastin < date_)
        row->lastin = date_;
    return true;
}

/// The goods' lot rows in the warehouse, the first received first.
WorkTable LineMove::lotsIn(const QString& warehouse) const {
    return store_.fetch(from(bgoods::table)
                            .where(bgoods::goodno == goodno_ && bgoods::stno == warehouse)
                            .orderBy({bgoods::lastin, bgoods::lotno, rowId(bgoods::table)}));
}

Decimal LineMove::heldWithoutLot(const QString& warehouse, const WorkTable& lots) const {
    Decimal named;
    for (const Row& row : lots)
        if (!row[bgoods::lotno].isEmpty())
            named += row[bgoods::quantity];
    return store_.value(dgoods::quantity,
                        from(dgoods::table).where(dgoods::stno == warehouse && dgoods::goodno == goodno_)) -
           named;
}

void LineMove::refuseLot(const QString& warehouse, const QStringList& held) const {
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
void LineMove::chooseLotTakenFrom(const QString& warehouse, const Decimal& moved) {
    // Most such lines take from a blank lot that holds them all, and its row alone decides (its first in the order
    // of receipt, as `holding` finds it): the goods' other lots, more with every year, are read only where it
    // does not.
    if (const StockRows::Lot* own = firstReceived(rows_.lot(lot(), goodno_, warehouse)); own && own->quantity >= -moved)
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
bool LineMove::moveLot(const QString& warehouse, const Decimal& moved) {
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
Decimal LineMove::startOf(const QString& warehouse, const Decimal& moved) const {
    return lot().isEmpty() ? heldWithoutLot(warehouse, lotsIn(warehouse)) : moved;
}

void LineMove::moveDestinationLot(const QString& source, const Decimal& moved) {
    const QString destination = line_[tritem::istno];
    done_ |= Posted::destinationLot;
    if (moveLotRow(destination, {raised(bgoods::quantity, moved)}, moved, false) ||
        !(applying() || undoesRecordedLine()))
        return;
    Row lot = store_.firstOrBlank(from(bgoods::table).where(lotIn(source)));
    addLot(lot.set(bgoods::inprice, lot[bgoods::inprice].rounded(session_.decimals().price)), destination,
           startOf(destination, moved));
}

} // namespace qnvex::trade::moving
