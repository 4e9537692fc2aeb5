#pragma once

#include "trade/refusals.h"

// What the invoices repeat when they refuse.

namespace qnvex::refusals {

/// A book of invoices whose last number comes before its first.
inline constexpr auto lastBeforeFirst = "發票終止號碼不可小於啟始號碼";
inline constexpr auto noBookChosen = "發票設定序號未輸入,請先選擇";

} // namespace qnvex::refusals
