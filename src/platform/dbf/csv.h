#pragma once

#include "platform/store/work_table.h"

namespace qnvex {

/// Replaces the file by the rows as comma-separated UTF-8, with the column names in the first line and ISO dates.
/// A text that a spreadsheet would take for a formula gets an apostrophe in front. Throws an Error naming the file.
/// `headings`, where given, take the place of the names: one for each column that is not hidden.
void writeCsv(const QString& path, const WorkTable& table, const QStringList& headings = {});

} // namespace qnvex
