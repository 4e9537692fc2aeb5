#pragma once

#include <QString>

/// Between Traditional Chinese and its code page Big5, and Simplified Chinese and its code page GBK.
namespace qnvex::chinese {

QString simplified(const QString& text);
QString traditional(const QString& text);

/// The text as GBK can hold it: a character that it lacks becomes "?".
QString withinGbk(const QString& text);

} // namespace qnvex::chinese
