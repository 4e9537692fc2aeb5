#pragma once

// The flavour tiles of the lite ordering screen. A touch chooses or drops a flavour for the current line of the order
// and writes the line's flavour codes, names, surcharge and price; on an item of a set meal the surcharges of all its
// items go to the set meal's own line.

#include "salesdocs/front_desk/order.h"

namespace qnvex::salesdocs::touch {

/// A flavour tile's surcharge: "+" and the surcharge at price decimals; nothing for none.
QString flavourPriceText(const Decimal& surcharge, int decimals);

struct FlavourTouched {
    /// The flavour codes of the line, from which the screen marks the flavour tiles.
    QString codes;
    /// The current line afterwards; -1 for none.
    int current = -1;
};

/// A touch on the tile of `flavour`, whose mark says `marked`, on line `current` of the order (-1 for none): the
/// touch reverses the mark, and the flavour joins or leaves the line's codes. Without a current line nothing is
/// written. Refuses a flavour beyond the most that a line holds.
FlavourTouched touchFlavour(Store& store, Order& order, int current, const QString& flavour, bool marked);

} // namespace qnvex::salesdocs::touch
