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
    const Table table = tableOf(pages);
    Workbook book;
    for (size_t column = 0; column < table.widths.size(); ++column)
        book.widths[column] = std::clamp(table.widths[column] / millimetresPerCharacter + 1, 1.0, 255.0);
    for (int row = 0; row < int(table.rows.size()); ++row) {
        for (const auto& [item, first, last] : table.rows[row]) {
            const Workbook::Cell& cell = book.cells[{row, first}] = cellOf(*item);
            // A left-aligned text runs on into its neighbours by itself, and unmerged rows can be sorted.
            if (last > first && (cell.look.align != Workbook::Align::left || cell.look.wrap))
                book.merges.push_back({row, first, last});
        }
    }
    book.save(path);
}

} // namespace qnvex::report
