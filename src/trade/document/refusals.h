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
/// Goods that a time-limited promotion sells only on its own days.
inline constexpr auto promotedOnOtherDays = "此商品為限時促銷";

/// A return %1 that the allowance %2 already certifies.
inline constexpr auto returnCertified = "退貨單 %1 已由折讓單 %2 折讓,不可重複折讓";
/// A slip with nothing left to collect.
inline constexpr auto receivableSettled = "此筆應收帳款已沖完!!";
/// A write-off whose figures the clerk declined to save as they stand.
inline constexpr auto writeOffAbandoned = "放棄存檔,請修改沖帳資料!";
/// Counter sales that become a sales slip, where slips are not numbered in sequence.
inline constexpr auto slipsNotCounted = "不是流水號不可以轉銷貨單";
/// Serial numbers for a document %2, of the caption %1, that is not on file.
inline constexpr auto serialsDocumentMissing = "%1 %2 不在檔內,無法登錄序號";
/// A return of %2 units of goods %1 without as many of their serial numbers chosen.
inline constexpr auto serialsOwed = "貨品代號:%1 退回%2個,須選取%2個退回的序號,本筆未存檔";
/// The question before a record is deleted.
inline constexpr auto deleteQuestion = "確定刪除本筆資料";
} // namespace qnvex::refusals
