#pragma once

// The options chosen for an ordered goods item are kept as texts of fixed-width keys, which the option tiles write and
// the group and paging tiles read to show ticks and quantities.

#include <QString>

namespace qnvex::salesdocs::touch {

/// A flavour or set-meal item: its group's code in 20 characters, then its key right-aligned in 10.
QString optionKey(const QString& group, int item);
/// A size: its key right-aligned in 10.
QString sizeKey(int size);

/// Whether a memo of chosen items (",key…" entries) holds the item.
bool isChosen(const QString& memo, const QString& key);
/// The quantity that a set-meal memo (",key" and the quantity in 5 characters an entry) holds for the item; 0 when it
/// holds none.
int chosenQuantity(const QString& memo, const QString& key);

} // namespace qnvex::salesdocs::touch
