/*
 * Turns a report into a sheet with a row for each kept line and a cell for each of its texts. A
 * whole report that flows is tried in one pass; where that does not apply, or later lines show
 * other columns, a PagedTable finds the columns first and the rows are written from the start.
 */
#include "platform/report/export/export.h"
#include "platform/report/export/table.h"
#include "platform/report/export/workbook.h"

namespace qnvex::report {
namespace {

constexpr double millimetresPerCharacter = 1.8;

Workbook::Cell cellOf(const TextItem& item) {
    using enum Workbook::Align;
    const auto rule = item.band == Band::columnHeadings ? Workbook::Rule::thin : Workbook::Rule::none;
    // The percent sign is quoted in the format so that it is only shown; unquoted, it would
    // multiply the number by 100.
    return {item.value.isNull() ? Value(item.text) : item.value,
            {.points = item.points,
             .bold = item.bold,
             .align = item.alignment & Qt::AlignRight     ? right
                      : item.alignment & Qt::AlignHCenter ? centre
                                                          : left,
             .wrap = item.text.contains(u'\n'),
             .numberFormat = numberFormat(item.decimals, true) + (item.text.endsWith(u'%') ? R"("%")" : ""),
             .top = rule,
             .bottom = rule}};
}

} // namespace

void writeSpreadsheet(const Pages& pages, const QString& path) {
    PagesInMemory source(pages);
    writeSpreadsheet(source, {}, path);
}

void writeSpreadsheet(PageSource& pages, PageRange range, const QString& path) {
    std::optional<SheetWriter> book;
    int row = 0;
    // Also starts over: a second call replaces the writer, dropping the rows of the failed pass,
    // and counts from row 0 again. A column of 36 mm becomes 36 / 1.8 + 1 = 21 characters wide.
    const auto begin = [&](const std::vector<double>& widths) {
        book.emplace(path);
        row = 0;
        for (size_t column = 0; column < widths.size(); ++column)
            book->setWidth(int(column), std::clamp(widths[column] / millimetresPerCharacter + 1, 1.0, 255.0));
    };
    const auto put = [&](const PagedTable::Row& cells) {
        for (const auto& [item, first, last] : cells) {
            const Workbook::Cell cell = cellOf(*item);
            // A left-aligned text runs on into its neighbours by itself, and unmerged rows can be sorted.
            const bool merges = last > first && (cell.look.align != Workbook::Align::left || cell.look.wrap);
            book->put(row, first, cell, merges ? last : first);
        }
        ++row;
    };
    // A file left unsaved leaves the one at its path alone.
    if (!flowsWhole(pages, range) || !PagedTable::inOnePass(pages, begin, put)) {
        PagedTable table(pages, range);
        begin(table.widths());
        table.eachRow(put);
    }
    book->save();
}

} // namespace qnvex::report
