#pragma once

#include "trade/refusals.h"

// What the sales documents, the till and the tables repeat when they refuse.

namespace qnvex::refusals {

/// An import of sales whose parameters choose no file format.
inline constexpr auto noImportFormat = "參數銷貨匯入檔案格式至少要選擇一個";
inline constexpr auto priceBelowCost = "單價小於標準成本";
/// An order of the till with no line, at its save or its bill.
inline constexpr auto nothingOrdered = "尚未點餐";
/// A touch screen that finds no menu on file, and the forms of the front desk that write them.
inline constexpr auto noMenus = "尚未建立菜單資料,請至「門市前檯精靈」的%1建立";
inline constexpr auto quantityNotPositive = "數量必須大於零";
inline constexpr auto tableMerged = "本桌已併桌,無法再執行併桌作業,請重新選擇";
inline constexpr auto tableChosen = "本桌已選入,不必重覆選取";
inline constexpr auto belowSafetyStock = "注意!銷貨後,庫存量將小於安全庫存";
inline constexpr auto noSuchCustomerCode = "無此客戶代號";
inline constexpr auto noSuchCustomerRetype = "無此客戶代號,請重新輸入";
inline constexpr auto noSuchGoodsRetype = "無此貨品,請重新輸入";
/// The tables of the server could not be reached.
inline constexpr auto noChannel = "無法建立通道,請重新進入系統";
inline constexpr auto clearTableFirst = "請先清桌後,再行點餐!";
inline constexpr auto customerCodeFirst = "請先輸入客戶代號";
/// A customer outside the clerk's group.
inline constexpr auto outsideGroup = "非群組無權限,故不選此客戶代號!";
/// A table where the clerk %1 is ordering.
inline constexpr auto tableInUse = "目前此桌%1已在點餐中";
/// A table that guests are moved to and that is not free.
inline constexpr auto targetNotFree = "本桌不是空桌,無法執行換桌作業,請重新點選";
inline constexpr auto wrongInvoiceMonth = "發票購買序號不屬於此銷貨月份,請檢查";
/// A slip that the receipt %1 settles, which cannot be %2 (刪除, 修改).
inline constexpr auto settledByReceipt = "此單據已由收款單 %1 沖帳,無法%2";
/// Lines of another currency than the sales slip's, left out of a fill.
inline constexpr auto saleOtherCurrency = "代入的資料幣別與此銷貨單不一致,故無法代入";
inline constexpr auto quotationWithoutLines = "此報價無資料";
inline constexpr auto tableCleared = "本桌已撤桌無法執行併桌作業,請重新選擇";
/// A sale of the till with no line, at its save.
inline constexpr auto nothingChosen = "尚未點選商品";
/// A read of the marks of a till's goods that could not reach the server.
inline constexpr auto channelNotBuilt = "通道無法建立,請重新進入系統";
/// A print of orders whose layout file is not there.
inline constexpr auto printLayoutMissing = "報表格式檔未建立!";
inline constexpr auto orderWithoutLines = "此訂單無資料";
inline constexpr auto saleDateMissing = "銷貨日期未輸入";

/// A file to import with no line in it.
inline constexpr auto nothingToImport = "無匯入資料";
} // namespace qnvex::refusals
