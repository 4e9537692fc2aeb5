#pragma once

#include "core/session/refusals.h"

// What the rules of documents, stock, prices and money repeat when they refuse. They know nothing of the screen, so
// this header stands on the core's alone; `trade/refusals.h` includes it for the forms and the areas above.

namespace qnvex::refusals {

inline constexpr auto receiptDateMissing = "收款日期未輸入";
/// A document that is nothing without its lines.
inline constexpr auto noLines = "未輸入明細,故不可存檔";
/// A document dated on or before the closing date %1, which closes its own day too.
inline constexpr auto closedForSave = "日期小於或等於關帳日(%1)無法存檔";
inline constexpr auto closedForDelete = "日期小於或等於關帳日(%1)無法刪除";
inline constexpr auto closedForEdit = "日期小於或等於關帳日(%1)無法修改";
/// The opening of a held document's refusal: its caption %1, the holder's caption %2 and number %3, and how %4.
inline constexpr auto heldBy = "此%1已由%2 %3 %4";
/// Why a held document may not be edited so: its %1 changed.
inline constexpr auto unchangeable = "%1不可變更";
/// Why a held cheque may not be edited so.
inline constexpr auto notToDeleteOrChange = "不可刪除或變更";
/// Goods withdrawn from sale from day %1 to day %2, at the till, the touch screens and the sales slip alike.
inline constexpr auto withdrawnFromSale = "此商品目前於%1~%2停賣狀態,請選擇其它商品";
/// Goods that a time-limited promotion sells only on its own days.
inline constexpr auto promotedOnOtherDays = "此商品為限時促銷";

} // namespace qnvex::refusals
