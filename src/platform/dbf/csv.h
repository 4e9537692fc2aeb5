#pragma once

#include "platform/store/work_table.h"

namespace qnvex {

/// Replaces the file by the rows as comma-separated UTF-8, with the column names in the first line and ISO dates.
/// A text that a spreadsheet would take for a formula gets an apostrophe in front. Throws an Error naming the file.
void writeCsv(const QString& path, const WorkTable& table);

} // namespace qnvex
