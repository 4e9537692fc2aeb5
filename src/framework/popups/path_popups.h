#pragma once

// Double-click commands for a box that holds the path of a file. An empty box asks for a file first.

#include "framework/form/handler.h"

namespace qnvex {

Handler photoPopUp(const ColumnDef& path);
Handler spreadsheetPopUp(const ColumnDef& path);

} // namespace qnvex
