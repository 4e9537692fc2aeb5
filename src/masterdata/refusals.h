#pragma once

#include "framework/refusals.h"

// What the masters and the areas above them repeat when they refuse.

namespace qnvex::refusals {

/// Goods that no warehouse holds, asked for their stock per warehouse.
inline constexpr auto noStockByWarehouse = "無分倉庫存";
/// A picker's search that found nothing.
inline constexpr auto noSuchRecordFound = "查無此資料";
/// A code typed into a box that is not on file, where the form says it shortly.
inline constexpr auto notInFile = "資料不在檔內";
inline constexpr auto noSuchCustomer = "檔內無此客戶資料";
inline constexpr auto customerCodeBlank = "客戶代號無法為空白";
inline constexpr auto supplierCodeBlank = "廠商代號無法為空白";

/// An adjustment of prices or figures that finds nothing to change.
inline constexpr auto nothingToAdjust = "無需調整之資料";
/// The question after a new record is saved, whether to type another.
inline constexpr auto savedGoOn = "存檔完成,是否繼續";
/// A file of records turned into the firm's, all of it.
inline constexpr auto converted = "轉檔成功!";
} // namespace qnvex::refusals
