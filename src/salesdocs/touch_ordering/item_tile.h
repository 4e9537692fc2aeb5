#pragma once

// The sales item tile: one tile a goods, whose touch sells one unit of it on the slip that the host is entering. The
// touch resolves the tile's code, prices the line, adds it or raises the goods' line, adds the goods' components and
// the promotions, and re-totals the slip with its tax for the host's fields and the customer displays. Its twin for
// the server's tables reads them through the same code, in the shorter form that those hosts have always had.

#include "salesdocs/front_desk/order.h"

namespace qnvex::salesdocs::touch {

/// What the host fills a tile with.
struct ItemTile {
    QString code; // blank: an empty tile
    QString name;
    QString picture; // a file's path
    Decimal price;
};

/// What a tile shows, as the host asks: the picture or the name in its place, the price in its box over a
/// background, and under a picture the name.
struct ItemTileFace {
    bool picture = false;
    bool name = false;
    bool priceBackground = false;
    bool price = false;
    bool nameUnderPicture = false;
};
/// A picture whose file is missing leaves its place empty; a price of 0 shows the background alone.
ItemTileFace faceOf(const ItemTile& tile, bool showPictures, bool showPrices);

/// What a touch is given: the tile's code and, from the host, the customer, the tax type and the tax typed so far.
struct ItemTouch {
    QString code; // a goods number, a barcode or a composite code
    QString customer;
    bool triplicate = false; // the slip's tax type reads 三聯
    Decimal typedTax;
};

/// What the host shows after a touch.
struct TouchedItem {
    /// False for an empty tile, whose touch changes nothing.
    bool touched = false;
    OrderTotals totals;
    /// The current line, -1 for an order without lines, and its goods name as the host shows it (12 bytes).
    int line = -1;
    QString shownName;
    /// The goods is flagged for the host's handler of package items; the host's quantity and price edit opens.
    bool flagged = false;
    bool opensQuantityAndPrice = false;
    /// The goods' picture for the host's own, or the firm's logo where the goods has none on disk; empty when no goods
    /// was found.
    QString picture;
};

/// Sells one unit of the tile's goods at the moment `now`. Refuses goods in a stop-sale period, and changes nothing
/// then; a code that names no goods, and goods that a timed promotion sells only on other days, are told and the
/// figures still follow. The add-on window of a quantity promotion is asked through `windows`.
TouchedItem touchItem(Session& session, Order& order, const ItemTouch& touch, OrderingWindows& windows,
                      const DateTime& now);

/// The same on the server's tables: always a line of its own, its components, no promotions and no customer screen.
/// A failed read refuses the touch and leaves the order as it was.
TouchedItem touchItemOnServer(Session& session, Order& order, const ItemTouch& touch, const DateTime& now);

/// The figures of the order as a touch leaves them, with `line` as the current line, after the host changed a line or
/// the tax type between touches. On the server's tables the tax by goods reads them there.
TouchedItem retotalItems(Session& session, Order& order, const ItemTouch& touch, int line, bool onServer);

} // namespace qnvex::salesdocs::touch
