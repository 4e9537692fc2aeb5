#pragma once

#include "trade/refusals.h"

// What the purchasing documents and their reports repeat when they refuse.

namespace qnvex::refusals {

/// A print whose layout file is not there.
inline constexpr auto layoutMissing = "報表檔未建立!";
inline constexpr auto supplierCodeMissing = "請輸入廠商代號";
/// Lines of another currency than the purchase slip's, left out of a fill.
inline constexpr auto purchaseOtherCurrency = "代入的資料幣別與此進貨單不一致,故無法代入";
inline constexpr auto noUnshippedOrder = "無此採購單未出貨之資料";
inline constexpr auto supplierNotOnFile = "此廠商未建立基本資料";

/// A supplier's code typed that is not on file.
inline constexpr auto noSuchSupplierCode = "廠商代號不存在";
} // namespace qnvex::refusals
