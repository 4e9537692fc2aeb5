#include "platform/report/export/export.h"
#include "platform/report/export/table.h"
#include "platform/report/export/workbook.h"

namespace qnvex::report {
namespace {

constexpr double millimetresPerCharacter = 1.8;

Workbook::Cell cellOf(const TextItem& item) {
    using enum Workbook::Align;
    const auto rule = item.band == Band::columnHeadings ? Workbook::Rule::thin : Workbook::Rule::none;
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
    PagedTable table(pages, range);
    SheetWriter book(path);
    for (size_t column = 0; column < table.widths().size(); ++column)
        book.setWidth(int(column), std::clamp(table.widths()[column] / millimetresPerCharacter + 1, 1.0, 255.0));
    int row = 0;
    table.eachRow([&](const PagedTable::Row& cells) {
        for (const auto& [item, first, last] : cells) {
            const Workbook::Cell cell = cellOf(*item);
            // A left-aligned text runs on into its neighbours by itself, and unmerged rows can be sorted.
            const bool merges = last > first && (cell.look.align != Workbook::Align::left || cell.look.wrap);
            book.put(row, first, cell, merges ? last : first);
        }
        ++row;
    });
    book.save();
}

} // namespace qnvex::report
