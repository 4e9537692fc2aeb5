#pragma once

#include "platform/values/decimal.h"

namespace qnvex {

/// The input mask of a number: 7 wide with 2 decimals is "9999.99".
QString getimk(int width, int decimals);
/// The display mask with thousands separators. It is one longer than asked where it would begin with a separator.
QString getpiccomma(int width, int decimals);
/// With thousands separators, right-aligned in `width` plus the room that they take. A wider number stays whole.
QString getcomma(const Decimal& value, int width, int decimals);

/// The amount in whole dollars and Chinese capital numerals: 1,205 is 壹仟貳佰伍圓整.
QString capprice(const Decimal& amount);
/// A cost in a firm's secret letters. `code` holds the letters for 0 to 9, the point, plus and minus.
QString ntop(const Decimal& cost, const QString& code, int decimals);

} // namespace qnvex
