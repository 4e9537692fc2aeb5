#pragma once

#include "core/session/refusals.h"

// What the forms' shared kinds and controls, and the areas above them, repeat when they refuse.

namespace qnvex::refusals {

/// A record that another workstation deleted while it was open here.
inline constexpr auto deletedByOther = "此筆資料已被其他使用者刪除";
/// A look-up that could not reach the tables.
inline constexpr auto channelLost = "無法連接資料通道,請重新執行";
/// A document %1 that a box wants live, carried forward into history; %2 is its date.
inline constexpr auto carriedToHistory = "單號 %1 已結轉至歷史資料(單據日期 %2),不可使用";
/// A function that this installation is not licensed for.
inline constexpr auto notLicensed = "本功能未授權,請洽資訊管理人員";
inline constexpr auto noScreenKeyboard = "本機沒有螢幕鍵盤程式";
/// A record or a code table that could not be saved; %1 is why.
inline constexpr auto recordNotSaved = "存檔不成功!請重存!\n%1";
/// A site script %1 that a form runs and that is not there.
inline constexpr auto scriptMissing = "程式檔%1未建立,請先建立!";
/// A record form's move to a record where its file has none.
inline constexpr auto fileEmpty = "檔內無任何資料";
inline constexpr auto fileNameMissing = "請輸入檔名";

} // namespace qnvex::refusals
