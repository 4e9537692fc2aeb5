#pragma once

#include "trade/document/columns.h"
#include "trade/document/document.h"

#include <QFlags>

namespace qnvex::trade {

enum class Direction { undo = -1, apply = 1 };

/// The amount as it is added in that direction.
inline Decimal operator*(Direction direction, const Decimal& amount) {
    return direction == Direction::apply ? amount : -amount;
}

/// What a line moved. It is stored with the line, so that the undo depends on neither layout nor settings.
enum class Posted {
    recorded = 1, // absent on lines of older data
    stock = 2,    // the goods' total and the warehouse row
    lot = 4,
    destinationLot = 8,
    orderLine = 16,
    orderSubQuantity = 32,
    counter = 64, // the stock at a customer's counter
};
using PostedMarks = QFlags<Posted>;
Q_DECLARE_OPERATORS_FOR_FLAGS(PostedMarks)

/// The column of a line table in which each line records what it moved.
inline constexpr auto postedColumn = integerColumn("_posted");

/// Where a line's goods lie.
enum class Warehouse {
    none, // the kind moves no stock
    ofHeader,
    ofLine,
    transfer, // from the line's `stno` to its `istno`
};

/// Whose `ctmno` names the customer's counter that a line's goods come to or leave.
enum class CounterOf { header, line };

/// Whether the header's `stmark` keeps a document out of stock.
enum class Counting { always, unlessMarked, unlessMarkedWhereOffered };

/// What a line does with its lot's row, where it has to make one. With lots on, every line that moves a warehouse's
/// stock moves a lot of it, made where missing; only a line that takes goods out needs a lot that holds them.
enum class Lots {
    existingOnly,     // there should be one: a new row takes the quantity alone
    created,          // with the quantity alone
    createdWithDates, // a new row takes the line's dates and price
    received,         // a new or old row takes them, and the day of receipt
};

/// A planning counter or a last date on the goods.
struct GoodsCounter {
    ColumnDef column;
    int sign = 1;
    bool evenUncounted = false;
};

/// The order line that a line draws on: the first with its order number, goods and due date.
struct OrderLink {
    Column<QString> order;
    Column<Decimal> moved;
    /// The line's column that holds the due date.
    Name due = "shipdate";
    /// Takes the line's `subqty`.
    std::optional<Column<Decimal>> movedSubQuantity = {};
    /// Takes the document's date.
    std::optional<Column<Date>> dated = {};
    /// A document with this header column filled leaves the orders alone.
    std::optional<Column<QString>> unless = {};
    /// What follows the order line that moved: the goods line of the distribution that the order was made from.
    void (*onward)(Store& store, const QString& order, const QString& goods, const Decimal& moved) = nullptr;
};

/// How the lines of one table move the counters.
struct PostingPolicy {
    /// What `sign` and the counters' signs are applied to.
    Decimal (*quantity)(const Row& line) = [](const Row& line) { return line[common::tradeqty]; };
    /// Other lines move nothing.
    bool (*moves)(const Row& line) = [](const Row&) { return true; };
    int sign = 1;
    Warehouse warehouse = Warehouse::ofHeader;
    Counting counting = Counting::always;
    Lots lots = Lots::existingOnly;
    Decimal (*lotPrice)(const Row& line, int decimals) = nullptr;
    std::vector<GoodsCounter> counters = {};
    std::optional<GoodsCounter> lastDate = {};
    std::optional<OrderLink> order = {};
    /// Lines that move goods between the firm and a customer's counter (`cgoods`): what the firm gives by `sign` the
    /// counter takes, as the counter stock's re-total counts it.
    std::optional<CounterOf> counter = {};
    /// What a simpler layout does not post. It still undoes it, and keeps it up on lines that had it.
    PostedMarks leftOut = {};
    /// A layout without a lot cell, whose lines cannot be given a lot: one that takes goods out takes its lot itself.
    bool choosesLot = false;
};

} // namespace qnvex::trade
