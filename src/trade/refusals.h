#pragma once

#include "masterdata/refusals.h"
#include "trade/document/refusals.h"

// What the documents' shared forms, lines and prints, and the areas above them, repeat when they refuse.

namespace qnvex::refusals {

inline constexpr auto noSuchBarcode = "無此貨品條碼";
/// An invoice of the file of invoices whose lines are not there.
inline constexpr auto invoiceWithoutLines = "此INVOICE明細無資料";
/// A query or a print whose criteria select nothing.
inline constexpr auto nothingQueried = "無此查詢資料";
/// A goods code typed on a line that is not on file, where the clerk may not add goods from the line.
inline constexpr auto goodsNotOnFile = "資料不存在,請重新輸入";
/// The same for a scanned code, or where the system numbers the goods: the forms spell it so.
inline constexpr auto goodsNotOnFileScanned = "資料不存,在請重新輸入";
/// What ends a run of invoices, or the till's invoice, when a range is used up.
inline constexpr auto invoiceNumbersSpent = "發票號碼已用完,請輸入另一組新的號碼";
/// A firm whose invoice format is not set up enough to print.
inline constexpr auto invoiceFormatIncomplete = "(發票格式)資料不完全，無法列印發票";
/// What an imported file's line says of goods %1 that are not on file, after "第 n 行".
inline constexpr auto lineGoodsMissing = "的貨品不存在: %1";
/// The same of a warehouse.
inline constexpr auto lineWarehouseMissing = "的庫別不存在: %1";
/// The same of a number that cannot be read.
inline constexpr auto lineNumberWrong = "的數字不正確: %1";
/// A rebuild of the books, or an import, that could not be saved.
inline constexpr auto notSaved = "存檔不成功,請重存!";
/// The same of the step %1 of a rebuild.
inline constexpr auto stepNotSaved = "存檔不成功!請重存!(%1)";
/// A terminal of the settings that is not among the terminals.
inline constexpr auto terminalNotOnFile = "機台在機台基本資料中未建立,請檢查";
/// A book of invoices that cannot be drawn from as it is set up.
inline constexpr auto invoiceSetupWrong = "發票資料設定有誤,請重新確認";
/// A document whose date box is left empty, where its form does not name the date.
inline constexpr auto dateMissing = "日期未輸入";

/// The line %1 of an imported file, and what is wrong with it (%2).
inline constexpr auto onLine = "第 %1 行%2";
/// A rebuild or a change of many records that is done.
inline constexpr auto updated = "更新完成";
} // namespace qnvex::refusals
