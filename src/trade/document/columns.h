/*
 * Descriptors that carry a column's name and type but no table, so code such as the sums of goods
 * moved in the holds can read slips and returns of either side through one constant. A constant
 * fits a row only where the row's table has a column of that name.
 */
#pragma once

#include "platform/store/column.h"

/// The columns that documents of every kind call by the same name. A row finds them by that name.
namespace qnvex::trade::common {

inline constexpr auto goodno = textColumn("goodno", 20);
inline constexpr auto stno = textColumn("stno", 10);
inline constexpr auto lotno = textColumn("lotno", 30);
// Summed per `goodno` to bound returns: with 10 out on a slip and 4 back on other returns, a new
// return of 7 exceeds the 6 left and is refused.
inline constexpr auto tradeqty = numberColumn("tradeqty");
inline constexpr auto saleprice = numberColumn("saleprice");
inline constexpr auto cost = numberColumn("cost");
inline constexpr auto line_no = numberColumn("line_no");
inline constexpr auto pkno = integerColumn("pkno");

inline constexpr auto curtype = textColumn("curtype", 3);
inline constexpr auto exrate = numberColumn("exrate");
inline constexpr auto taxmark = integerColumn("taxmark");
inline constexpr auto stmark = integerColumn("stmark");
inline constexpr auto amount = numberColumn("amount");
inline constexpr auto tax = numberColumn("tax");
inline constexpr auto tamount = numberColumn("tamount");
inline constexpr auto ctmno = textColumn("ctmno", 10);
inline constexpr auto salesno = textColumn("salesno", 10);
inline constexpr auto erpuser = textColumn("erpuser", 20);
inline constexpr auto dtgno = textColumn("dtgno", 20);

} // namespace qnvex::trade::common
