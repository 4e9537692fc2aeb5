#pragma once

#include "trade/refusals.h"

// What the invoices repeat when they refuse.

namespace qnvex::refusals {

/// A book of invoices whose last number comes before its first.
inline constexpr auto lastBeforeFirst = "發票終止號碼不可小於啟始號碼";
inline constexpr auto noBookChosen = "發票設定序號未輸入,請先選擇";
/// Said after it where the firm has no book yet.
inline constexpr auto noBookMade = "尚無發票設定資料,請先至 發票 → 發票設定管理系統 建立";

} // namespace qnvex::refusals
