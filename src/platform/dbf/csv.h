#pragma once

#include "platform/store/work_table.h"

namespace qnvex {

/// Replaces the file by the rows as comma-separated UTF-8, with the column names in the first line and ISO dates.
/// A text that a spreadsheet would take for a formula gets an apostrophe in front. Throws an Error naming the file.
/// `headings`, where given, take the place of the names: one for each column that is not hidden.
void writeCsv(const QString& path, const WorkTable& table, const QStringList& headings = {});
/// Rows of that shape handed over a part at a time, so that a long list is never held: `parts` hands each part to the
/// function that it is given, in order.
using CsvParts = std::function<void(const std::function<void(const WorkTable& part)>& write)>;
void writeCsv(const QString& path, const ShapePtr& shape, const CsvParts& parts, const QStringList& headings = {});

/// A record of comma-separated text.
struct CsvRecord {
    qsizetype line = 0; // where it begins, counted from 0
    QStringList cells;  // trimmed of blanks
};

/// The records of comma-separated text, as spreadsheets and handheld terminals write them. A cell may stand in double
/// quotes, within which a doubled quote is one and separators and line breaks are text. `separators` are the characters
/// that part cells. Blank lines are no records, and a Ctrl+Z at the end, as older programs write, is ignored. A quote
/// that is never closed throws an Error naming the line where it opened.
std::vector<CsvRecord> readCsv(QStringView text, QStringView separators = u",");

} // namespace qnvex
