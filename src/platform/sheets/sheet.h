#pragma once

// Worksheets of workbooks that other programs write, read as rows of typed cells.

#include "platform/values/error.h"
#include "platform/values/value.h"

#include <vector>

namespace qnvex::sheets {

/// One row of a worksheet: its cells from the first column on, each a text, a number (`Decimal`), a date or, where the
/// cell is empty, null. A cell that its workbook formats as a date is a date, its time of day dropped.
struct SheetRow {
    int number = 0; // as the spreadsheet shows it, from 1
    std::vector<Value> cells;
};

/// The rows of the first worksheet that hold something, in order. Throws an Error naming the file when it cannot be
/// read, and the cell where a formula's result is an error (#DIV/0!, #N/A and the like), which is no value.
std::vector<SheetRow> readXlsx(const QString& path);
/// The same for the older binary workbook.
std::vector<SheetRow> readXls(const QString& path);
/// Either, told apart by what the file holds, whatever its name.
std::vector<SheetRow> readWorkbook(const QString& path);

/// "B3" for the cell of column 1 (counted from 0) in row 3.
QString cellName(int column, int row);
/// The refusal of a cell of the workbook at `path` whose formula gave `error`.
Error errorIn(const QString& path, const QString& cell, const QString& error);

/// The day of a spreadsheet's serial day number: days since 1899-12-30 (the leap day that 1900 never had included) or,
/// for a workbook that counts from 1904, since 1904-01-01. The fraction, the time of day, is dropped.
Date dayOfSerial(double serial, bool from1904 = false);

} // namespace qnvex::sheets
