#pragma once

// The options chosen for an ordered goods item are kept as texts of fixed-width keys, which the option tiles write and
// the group and paging tiles read to show ticks and quantities.

#include <QString>
#include <QStringList>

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

/// The flavours of the lite screen are kept as a list of codes, each after a comma and padded to 10 characters, in
/// the order of choosing. The field drops the blanks after the last code, so the list is read as the codes it holds,
/// never searched for a padded code.
QStringList codesOf(const QString& list);
/// The list of the codes, without the blanks after the last.
QString codeList(const QStringList& codes);

} // namespace qnvex::salesdocs::touch
