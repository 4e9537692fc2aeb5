#pragma once

#include "trade/refusals.h"

// What the program's own forms repeat when they refuse.

namespace qnvex::refusals {

/// A file that this import does not take (%1), and the kinds of file it takes (%2).
inline constexpr auto notOfThisRun = "%1\n本作業匯入%2的檔案";
inline constexpr auto exportFolderMissing = "請輸入匯出路徑";
/// Why an imported document may not replace the stored one: the column %1 that its holders wrote changed.
inline constexpr auto columnUnchangeable = "%1 不可變更";

} // namespace qnvex::refusals
