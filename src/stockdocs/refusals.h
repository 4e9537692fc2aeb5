#pragma once

#include "trade/refusals.h"

// What the stock documents and their reports repeat when they refuse.

namespace qnvex::refusals {

inline constexpr auto noSuchGoodsCode = "無此貨品代號,請檢查";

/// A run over the stock that is done.
inline constexpr auto processed = "處理結束";
} // namespace qnvex::refusals
