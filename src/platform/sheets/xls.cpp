/*
 * Reads the first worksheet of a binary workbook through FreeXL, whose handle Workbook opens and
 * closes and whose result codes its check turns into Errors. The file is also read a second time
 * for formula errors, and one of these refuses the workbook before a row is built. After that each
 * cell is converted by valueOf and gathered into rows.
 */
#include "platform/sheets/sheet.h"
#include "platform/sheets/xls_errors.h"
#include "platform/values/error.h"

#include <QFile>

#include <freexl.h>

namespace qnvex::sheets {
namespace {

class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path) {
        check(freexl_open(QFile::encodeName(path).constData(), &handle_), "無法讀取試算表");
    }
    ~Workbook() {
        if (handle_)
            freexl_close(handle_);
    }
    Workbook(const Workbook&) = delete;

    void check(int result, const char* what) const {
        if (result != FREEXL_OK)
            throw Error(QString("%1 (%2): %3").arg(what).arg(result).arg(path_));
    }
    const void* handle() const { return handle_; }

private:
    QString path_;
    const void* handle_ = nullptr;
};

Value valueOf(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return Decimal(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Decimal::fromDouble(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        // Empty text falls through to null, so that it counts as an empty cell when the row's end
        // is trimmed.
        if (const QString text = QString::fromUtf8(cell.value.text_value); !text.isEmpty())
            return text;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return Date::fromIso(QString::fromLatin1(cell.value.text_value).left(10));
    }
    return {};
}

} // namespace

std::vector<SheetRow> readXls(const QString& path) {
    const Workbook book(path);
    unsigned int sheets = 0;
    book.check(freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets), "無法讀取試算表");
    if (sheets == 0)
        throw Error("試算表沒有工作表: " + path);
    // The size and the cells read below are those of the worksheet selected here.
    book.check(freexl_select_active_worksheet(book.handle(), 0), "無法讀取工作表");
    unsigned int rows = 0;
    unsigned short columns = 0;
    book.check(freexl_worksheet_dimensions(book.handle(), &rows, &columns), "無法讀取工作表");
    // The library reads an error as the number 1 or 0.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        if (const auto errors = errorCells(file.readAll()); !errors.empty()) {
            // The map is ordered by row, then column, so the topmost error is named, and the
            // leftmost within its row. Its key counts both from 0: (2, 1) is "B3".
            const auto& [cell, error] = *errors.begin();
            throw errorIn(path, cellName(cell.second, cell.first + 1), error);
        }

    std::vector<SheetRow> read;
    for (unsigned int y = 0; y < rows; ++y) {
        SheetRow row{int(y) + 1, {}};
        for (unsigned short x = 0; x < columns; ++x) {
            FreeXL_CellValue cell;
            book.check(freexl_get_cell_value(book.handle(), y, x, &cell), "無法讀取儲存格");
            row.cells.push_back(valueOf(cell));
        }
        // Only nulls at the end are dropped; those between cells stay, so that an index in cells
        // is still the column. A row left empty is skipped, but the numbers of later rows still
        // count it.
        while (!row.cells.empty() && row.cells.back().isNull())
            row.cells.pop_back();
        if (!row.cells.empty())
            read.push_back(std::move(row));
    }
    return read;
}

} // namespace qnvex::sheets
