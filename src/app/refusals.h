#pragma once

#include "trade/refusals.h"

// What the program's own forms repeat when they refuse.

namespace qnvex::refusals {

/// A file that this import does not take (%1), and the kinds of file it takes (%2).
inline constexpr auto notOfThisRun = "%1\n本作業匯入%2的檔案";
inline constexpr auto exportFolderMissing = "請輸入匯出路徑";
/// Why an imported document may not replace the stored one: the column %1 that its holders wrote changed.
inline constexpr auto columnUnchangeable = "%1 不可變更";

/// A deletion of history on a day with no backup of the books.
inline constexpr auto noBackupToday = "今日尚未備份,不執行刪除";
/// An import that saved what it brought.
inline constexpr auto importSaved = "匯入存檔成功!";
/// A file %1 that could not be copied aside before a repair, and why (%2).
inline constexpr auto backupFailed = "無法備份檔案 %1\n%2";
} // namespace qnvex::refusals
