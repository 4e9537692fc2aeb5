/*
 * Turns cells with values and looks into an XLSX file through libxlsxwriter, either from a whole
 * book in memory or row by row as cells arrive. Both ways share one inner writer, which picks the
 * kind of cell from the type of the value, reuses equal formats and gathers the library's errors
 * in one flag that is read at closing. The file is made in a temporary folder and goes to its
 * destination only after the book has closed without error. Row by row, the widths come first,
 * then the cells in order, then a single save.
 */
#include "platform/report/export/workbook.h"

#include "platform/files/output_file.h"
#include "platform/report/export/files.h"
#include "platform/values/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <optional>

namespace qnvex::report {
namespace {

// An XLSX cell holds no more characters than this. The library refuses a longer text, and that
// error would fail the whole save, so texts are cut instead.
constexpr int longestText = 32767;

// Owns the library's book, to which the sheet and all formats belong. Closing frees the book, so
// the destructor frees it only when close was not reached.
class Writer {
public:
    /// With a folder for its scratch files, a row is written out as soon as the next begins.
    explicit Writer(const QString& path, const QString& rowByRowIn = {}) : scratch_(QFile::encodeName(rowByRowIn)) {
        lxw_workbook_options options{.constant_memory = !rowByRowIn.isEmpty(), .tmpdir = scratch_.data()};
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), rowByRowIn.isEmpty() ? nullptr : &options);
        sheet_ = book_ ? workbook_add_worksheet(book_, nullptr) : nullptr;
        if (!sheet_)
            throw Error("無法產生試算表");
    }
    Writer(const Writer&) = delete;
    ~Writer() {
        if (!isClosed_)
            lxw_workbook_free(book_);
    }

    // Merges come after the cells because merging writes over the whole range. The cell to show is
    // therefore written once more at the end.
    void write(const Workbook& book) {
        worksheet_gridlines(sheet_, book.gridLines ? LXW_SHOW_SCREEN_GRIDLINES : LXW_HIDE_ALL_GRIDLINES);
        for (const auto& [column, width] : book.widths)
            note(worksheet_set_column(sheet_, column, column, width, nullptr));
        for (const auto& [place, cell] : book.cells)
            write(place.first, place.second, cell);
        for (const auto& [row, first, last] : book.merges) {
            // Keys sort by row and then column, so these bounds enclose just the cells of this row
            // from first to last. If columns 1 to 3 hold null, "A" and "B", the merged cell shows
            // "A" in the look of column 2. With no value at all it gets a default cell.
            const std::ranges::subrange covered(book.cells.lower_bound({row, first}),
                                                book.cells.upper_bound({row, last}));
            const auto filled = std::ranges::find_if(covered, [](auto& entry) { return !entry.second.value.isNull(); });
            const Workbook::Cell shown = filled == covered.end() ? Workbook::Cell() : filled->second;
            note(worksheet_merge_range(sheet_, row, first, row, last, "", formatOf(shown)));
            write(row, first, shown);
        }
    }

    /// False when anything went wrong on the way.
    bool close() {
        // Set before the call, since the library frees the book even when closing fails.
        isClosed_ = true;
        note(workbook_close(book_));
        return sound_;
    }

    void setWidth(int column, double characters) {
        note(worksheet_set_column(sheet_, column, column, characters, nullptr));
    }

    // The library refuses to merge a single cell, so a range is made only when last lies beyond
    // column. The value is written afterwards because merging fills the range with an empty text.
    void put(int row, int column, const Workbook::Cell& cell, int last) {
        if (last > column)
            note(worksheet_merge_range(sheet_, row, column, row, last, "", formatOf(cell)));
        write(row, column, cell);
    }

private:
    // One error settles the result: a later success does not set the flag back, and writing goes
    // on until close reports it.
    void note(lxw_error error) { sound_ = sound_ && error == LXW_NO_ERROR; }

    // Numbers, booleans and texts are recognised by type before blankness is asked about, so a
    // zero or a false is still written as a value. What is left at the end is a date, with or
    // without a time.
    void write(int row, int column, const Workbook::Cell& cell) {
        const Value& value = cell.value;
        lxw_format* format = formatOf(cell);
        if (value.is<Decimal>()) {
            note(worksheet_write_number(sheet_, row, column, value.toDecimal().toDouble(), format));
        } else if (value.is<bool>()) {
            note(worksheet_write_boolean(sheet_, row, column, value.toBool(), format));
        } else if (value.is<QString>()) {
            // Cut before the conversion, because the limit counts characters and not UTF-8 bytes.
            const QByteArray text = value.toText().left(longestText).toUtf8();
            note(worksheet_write_string(sheet_, row, column, text.constData(), format));
        } else if (value.isBlank()) {
            note(worksheet_write_blank(sheet_, row, column, format));
        } else {
            const Date day = value.toDate();
            const QTime time = value.toDateTime().time();
            // The sheet stores a moment as a plain number. It reads as a date only through the
            // number format that formatOf chose.
            lxw_datetime moment{day.year(), day.month(), day.day(), time.hour(), time.minute(), double(time.second())};
            note(worksheet_write_datetime(sheet_, row, column, &moment, format));
        }
    }

    // Gives cells of equal look the same format object. The look's own number format counts only
    // for numbers. For other values it is replaced before the search, so two texts that differ in
    // nothing else share one format.
    lxw_format* formatOf(const Workbook::Cell& cell) {
        Workbook::Look look = cell.look;
        if (!cell.value.is<Decimal>()) {
            // "@" keeps a text from turning into a number or a formula even when somebody edits the cell.
            look.numberFormat = cell.value.is<QString>()    ? "@"
                                : cell.value.is<Date>()     ? "yyyy/mm/dd"
                                : cell.value.is<DateTime>() ? "yyyy/mm/dd hh:mm:ss"
                                                            : "";
        }
        const auto known = std::ranges::find(formats_, look, &Format::first);
        return known != formats_.end() ? known->second : formats_.emplace_back(look, newFormat(look)).second;
    }

    lxw_format* newFormat(const Workbook::Look& look) {
        // Both tables are indexed by the enum values and must keep the order of Workbook::Align
        // and Workbook::Rule.
        constexpr uint8_t alignments[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
        constexpr uint8_t rules[] = {LXW_BORDER_NONE, LXW_BORDER_THIN, LXW_BORDER_MEDIUM};
        lxw_format* format = workbook_add_format(book_);
        if (!look.font.isEmpty())
            format_set_font_name(format, look.font.toUtf8().constData());
        format_set_font_size(format, look.points);
        if (look.bold)
            format_set_bold(format);
        if (look.italic)
            format_set_italic(format);
        format_set_align(format, alignments[int(look.align)]);
        if (look.wrap) {
            format_set_text_wrap(format);
            // Horizontal and vertical alignment are kept separately by the library, so this call
            // leaves the one above in force.
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
        if (!look.numberFormat.isEmpty())
            format_set_num_format(format, look.numberFormat.toUtf8().constData());
        format_set_left(format, rules[int(look.left)]);
        format_set_top(format, rules[int(look.top)]);
        format_set_right(format, rules[int(look.right)]);
        format_set_bottom(format, rules[int(look.bottom)]);
        return format;
    }

    using Format = std::pair<Workbook::Look, lxw_format*>;

    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<Format> formats_;
    bool sound_ = true;
    bool isClosed_ = false;
};

} // namespace

// The finished file is read back whole before the temporary folder goes away with this scope.
// Every failure up to then throws before the destination is touched.
void Workbook::save(const QString& path) const {
    // The library writes in place, so it works on the side and a failure leaves an earlier file alone.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Error("無法建立暫存資料夾: " + scratch.errorString());
    QFile made(scratch.filePath("sheet.xlsx"));
    Writer writer(made.fileName());
    writer.write(*this);
    // Closing comes first, as that is when the library completes the file.
    if (!writer.close() || !made.open(QIODevice::ReadOnly))
        throw Error("無法產生試算表,資料可能超出試算表的範圍");
    saveFile(path, made.readAll());
}

/// Works on the side as a whole workbook does, with the rows written out into the same folder as they come.
class SheetWriter::Writer {
public:
    Writer() {
        if (!scratch_.isValid())
            throw Error("無法建立暫存資料夾: " + scratch_.errorString());
        book_.emplace(made(), scratch_.path());
    }

    QString made() const { return scratch_.filePath("sheet.xlsx"); }
    report::Writer& book() { return *book_; }

private:
    // Declared before the book so that it is destroyed after it: the folder must outlast the
    // library's scratch files. The book is optional because the folder has to be checked before
    // anything opens in it.
    const QTemporaryDir scratch_;
    std::optional<report::Writer> book_;
};

SheetWriter::SheetWriter(const QString& path) : writer_(std::make_unique<Writer>()), path_(path) {}

// Defined here, where Writer is complete, as the unique_ptr needs to delete it.
SheetWriter::~SheetWriter() = default;

void SheetWriter::setWidth(int column, double characters) {
    writer_->book().setWidth(column, characters);
}

void SheetWriter::put(int row, int column, const Workbook::Cell& cell, int last) {
    writer_->book().put(row, column, cell, last);
}

// Can be called once, and no cell may follow, since closing frees the book. Without this call the
// destination stays as it was.
void SheetWriter::save() {
    if (!writer_->book().close())
        throw Error("無法產生試算表,資料可能超出試算表的範圍");
    copyFile(writer_->made(), path_);
}

// Two decimals with grouping give "#,##0.00", and none without grouping give "0". A negative count
// is taken as none.
QString numberFormat(int decimals, bool grouped) {
    return (grouped ? "#,##0" : "0") + (decimals > 0 ? "." + QString(decimals, u'0') : QString());
}

} // namespace qnvex::report
