// What a line moves of its goods' own figures, its warehouse's stock, its order line and its customer's counter.

#include "trade/posting/moving.h"

#include "platform/store/writes_together.h"
#include "schema/catalogue.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/tritem.h"
#include "trade/posting/posting.h"

namespace qnvex::trade::moving {

// Applies one line's quantity to the goods' own figures, warehouse stock, the order line and the
// customer's counter. `run` takes these in that order, guided by the wanted marks, and gathers in
// `done_` the moves that were made. Figures change by an amount added to the column in the update
// itself, not by writing back a value read earlier. `rows_` tells which warehouse and counter rows
// exist, so it is read before the first write and told of each row inserted here.
Selected raised(const ColumnDef& column, const Decimal& amount) {
    return {column, column + amount};
}

// The date moves forward only; a line dated earlier than the column leaves it as it is.
Selected advanced(const ColumnDef& column, Date date) {
    return {column, sql::choose(column < date, date, column)};
}

PostedMarks LineMove::run() {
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
    // The answer may hold fewer marks than were wanted, since an order line that is not found
    // leaves its mark unset.
    if (wanted_ & Posted::orderLine)
        moveOrderLine(*policy_.order);
    if (wanted_ & Posted::counter) {
        const WritesTogether together(store_);
        moveCounter();
    }
    return done_;
}

void LineMove::moveGoods() {
    const bool counted = wanted_.testFlag(Posted::stock);
    std::vector<Selected> changes;
    // A transfer moves goods between two warehouses, so their overall quantity stays the same.
    if (counted && policy_.warehouse != Warehouse::transfer)
        changes.push_back(raised(goods::quantity, policy_.sign * quantity_));
    for (const GoodsCounter& counter : policy_.counters)
        if (counted || counter.evenUncounted)
            changes.push_back(raised(counter.column, counter.sign * quantity_));
    // Taking a line back does not restore the earlier date, as the column keeps no trace of it.
    if (const auto& last = policy_.lastDate; last && applying() && (counted || last->evenUncounted))
        changes.push_back(advanced(last->column, date_));
    if (!changes.empty())
        store_.updateFirst(goods::table, changes, {{goods::goodno, goodno_}});
}

void LineMove::moveStock() {
    const QString warehouse = warehouseOf(policy_, header_, line_);
    const Decimal moved = policy_.sign * quantity_;
    moveWarehouse(warehouse, moved);
    done_ |= Posted::stock;
    if (wanted_ & Posted::lot)
        done_.setFlag(Posted::lot, moveLot(warehouse, moved));
    if (policy_.warehouse != Warehouse::transfer)
        return;
    // The line's second warehouse gets the opposite amount: with sign -1 and quantity 5, the first
    // changes by -5 and this one by 5.
    moveWarehouse(line_[tritem::istno], -moved);
    if (wanted_ & Posted::destinationLot)
        moveDestinationLot(warehouse, -moved);
}

void LineMove::moveWarehouse(const QString& warehouse, const Decimal& moved) {
    if (rows_.inWarehouse(warehouse, goodno_)) {
        store_.updateFirst(dgoods::table, {raised(dgoods::quantity, moved)},
                           {{dgoods::stno, warehouse}, {dgoods::goodno, goodno_}});
        return;
    }
    // The first move of goods in a warehouse opens its row with the moved amount, which may be
    // negative.
    store_.insert(
        dgoods::table,
        Row(dgoods::table).set(dgoods::stno, warehouse).set(dgoods::goodno, goodno_).set(dgoods::quantity, moved));
    // Without this, a later move of the same pair through `rows_` would insert a second row
    // instead of updating this one.
    rows_.addedToWarehouse(warehouse, goodno_);
}

void LineMove::moveOrderLine(const OrderLink& link) {
    const QString order = line_[link.order];
    if (order.isEmpty())
        return;
    const bool withSubQuantity = link.movedSubQuantity && wanted_.testFlag(Posted::orderSubQuantity);
    // The order's figure changes by the quantity without the policy's sign, unlike stock and
    // counter.
    std::vector<Selected> changes{raised(link.moved, quantity_)};
    if (withSubQuantity)
        changes.push_back(raised(*link.movedSubQuantity, direction_ * line_[opitem::subqty]));
    // This date is overwritten even by an earlier one, and is left alone when the line is taken
    // back.
    if (link.dated && applying())
        changes.emplace_back(*link.dated, date_);
    const Name& table = link.order.table;
    // Order, goods and due date must match together. If no row does, no mark is set and `onward`
    // is not called.
    if (store_.updateFirst(tableOf(link.order), changes,
                           {{link.order, order},
                            {in(table, common::goodno), goodno_},
                            {in(table, opitem::shipdate), line_.value(link.due)}})) {
        done_.setFlag(Posted::orderLine).setFlag(Posted::orderSubQuantity, withSubQuantity);
        if (link.onward)
            link.onward(store_, order, goodno_, quantity_);
    }
}

void LineMove::moveCounter() {
    const QString customer = counterOf(policy_, header_, line_);
    // The counter mirrors the stock: with sign -1 and quantity 5, stock falls by 5 and the counter
    // rises by 5.
    const Decimal moved = -policy_.sign * quantity_;
    if (rows_.atCounter(customer, goodno_)) {
        store_.updateFirst(cgoods::table, {raised(cgoods::tradeqty, moved)},
                           {{cgoods::ctmno, customer}, {cgoods::goodno, goodno_}});
    } else {
        store_.insert(
            cgoods::table,
            Row(cgoods::table).set(cgoods::ctmno, customer).set(cgoods::goodno, goodno_).set(cgoods::tradeqty, moved));
        rows_.addedToCounter(customer, goodno_);
    }
    done_ |= Posted::counter;
}

} // namespace qnvex::trade::moving
