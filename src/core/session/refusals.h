#pragma once

// What the rules of more than one area say when they refuse, each named once so that every place says it alike. An
// area keeps the refusals that only it repeats in its own `refusals.h`, in the same namespace, which includes this one.
// A text is shown as it stands: no leading or trailing blank, and %1 where the caller's argument goes.

namespace qnvex::refusals {

/// A list, a print or a look-up that found nothing to show.
inline constexpr auto noData = "無資料";
/// A report whose criteria select nothing.
inline constexpr auto noSuchData = "無此資料";
/// A search that found nothing.
inline constexpr auto nothingFound = "查無資料";
/// A fill from another document or a file that brought no line.
inline constexpr auto nothingToFill = "無資料代入";
/// A code typed into a box that is not on file.
inline constexpr auto notOnFile = "此資料不在檔內";
/// A period with nothing in it.
inline constexpr auto nothingInPeriod = "無此期間資料";
inline constexpr auto startDateMissing = "請輸入起始日期";
inline constexpr auto reportNameMissing = "請輸入報表名稱";
inline constexpr auto goodsCodeMissing = "請輸入貨品代號";
/// A numbering that has no number left; %1 is the last one it can give.
inline constexpr auto numbersUsedUp = "編號已用到 %1，無法再編新號，請調整單號設定";
/// Goods withdrawn from sale from day %1 to day %2, wherever they are sold or put on a menu.
inline constexpr auto withdrawnFromSale = "此商品目前於%1~%2停賣狀態,請選擇其它商品";
inline constexpr auto wrongPassword = "密碼不符,請重新輸入";

} // namespace qnvex::refusals
