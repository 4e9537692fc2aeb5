#pragma once

#include "platform/values/decimal.h"

#include <QStringList>

namespace qnvex {

QString withoutTrailingBlanks(QString text);
/// A code as an import takes it from a file: without the blanks at either end, full-width as well as half-width, as
/// no typed code has them. Every road that brings keys in from outside goes through this.
QString importedKey(const QString& text);
/// The items of a comma-separated list, trimmed, without the blank ones.
QStringList commaSeparated(const QString& list);
/// Right-aligned in `width` characters; a wider number stays whole.
QString fixedWidth(const Decimal& number, int width, int decimals = 0);
/// 7 in four digits is "0007"; a wider number stays whole.
QString zeroFilled(qint64 number, int digits);

} // namespace qnvex
