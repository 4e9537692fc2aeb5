#pragma once

#include "trade/refusals.h"

// What the receivables, the payables and the cheques repeat when they refuse.

namespace qnvex::refusals {

inline constexpr auto statementMonthMissing = "對帳月份不可為空白";
/// A list of the period's receivables or payables that found nothing.
inline constexpr auto noDataToList = "沒有資料";

} // namespace qnvex::refusals
