#pragma once

// Rules for a user's rows of `useritem`.

#include "platform/store/cursor.h"
#include "schema/tables/useritem.h"

namespace qnvex::app {

/// In the order of the rights string.
inline constexpr std::pair<Column<bool>, const char*> rightFlags[] = {
    {useritem::ok0, "可用"}, {useritem::ok1, "新增"}, {useritem::ok2, "查詢"}, {useritem::ok3, "修改"},
    {useritem::ok4, "刪除"}, {useritem::ok5, "列印"}, {useritem::ok6, "單價"}, {useritem::ok7, "預1"},
    {useritem::ok8, "預2"},  {useritem::ok9, "預3"},
};

/// When the rows lack a function or name it otherwise, replaces them by a row for each function and returns true.
/// A function keeps the rights that its number had, or else its name; a new one gets every right.
bool alignWithFunctions(Cursor& rows, const WorkTable& functions);

/// The first flag was clicked: the others go with it, unless some were ticked by hand.
void followOpenRight(Row& row);

/// The flags as the login reads them.
QString rightsString(const Row& row);

} // namespace qnvex::app
