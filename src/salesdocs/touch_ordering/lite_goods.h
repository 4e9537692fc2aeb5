#pragma once

// The goods tile of the lite ordering screen. Its touch adds the menu item as a new line of quantity 1, with a line
// for each component of a set meal, and shows the line and the total on the pole display. It asks nothing: no option
// windows, no stop mark, no customer discount. A line names the goods of the master that its menu row names, so that
// the saved slip moves their stock.

#include "salesdocs/front_desk/order.h"

#include "platform/values/date.h"

namespace qnvex::salesdocs::touch {

/// A goods tile's price: "NT$" and the price at price decimals; nothing for a price of 0.
QString litePriceText(const Decimal& price, int decimals);

/// What the lite screen holds that a touch reads.
struct LiteScreen {
    Date today;
    /// A triplicate invoice adds tax at the slip's rate; otherwise the tax that the screen holds stands.
    bool triplicate = false;
    Decimal typedTax;
    /// The serial port of the pole display.
    int polePort = 0;
};

struct LiteOrdered {
    bool added = false;
    /// The line that is current afterwards: the last added, for a set meal its last component.
    int current = -1;
    OrderTotals totals;
};

/// Orders the menu item of a lite goods tile: its menu, item number, name and shown price.
LiteOrdered orderLiteGoods(Session& session, Order& order, const Tile& goods, const LiteScreen& screen);

} // namespace qnvex::salesdocs::touch
