#include "platform/report/export/export.h"
#include "platform/report/export/table.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "writer_fixture.h"

namespace qnvex::report {
namespace {

/// Each cell of the first sheet with its value, number format, type and alignment, the merged cells and the widths.
QString everythingIn(const QString& path) {
    return askSpreadsheet(path, R"('\n'.join([repr(sorted(str(m) for m in sheet.merged_cells.ranges)),
        repr({k: round(v.width, 3) for k, v in sheet.column_dimensions.items()})] + ['|'.join(
        f'{c.coordinate}={c.value!r}/{c.number_format}/{c.font.sz}/{c.font.b}/{c.alignment.horizontal}/{c.border.top.style}'
        for c in row if c.value is not None) for row in sheet.iter_rows()]))");
}

/// The texts of each row of a table of markup, the empty cells left out.
QStringList tableRowsOf(const QString& html) {
    static const QRegularExpression row("<tr[^>]*>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption),
        cell("<td[^>]*>(.*?)</td>", QRegularExpression::DotMatchesEverythingOption);
    QStringList rows;
    for (const auto& found : row.globalMatch(html)) {
        QStringList texts;
        for (const auto& each : cell.globalMatch(found.captured(1))) {
            if (!each.captured(1).isEmpty())
                texts << each.captured(1);
        }
        rows << texts.join(u'|');
    }
    return rows;
}

// A whole list goes into a spreadsheet, a text and a table of markup from its lines, without its pages: as the same
// list laid out on one page long enough to hold it all was written from that page, with what each page repeats once.
// So whatever its kind: groups, subtotals and totals, notes below the lines, texts that wrap, a document's header and
// footer, paper turned for a wide list, a count of lines or a group that asks for a new page, and a column that the
// first lines leave empty.
TEST_F(WriterTest, AWholeListIsWrittenFromItsLinesAsFromOnePageThatHoldsItAll) {
    const Layout grouped = longList();
    const QString closed = footed + R"(
page_footer: "製表: {_xtitle} 第 {pageno} 頁"
total: 合計
footer:
  備註: "{ctmno}"
signatures: [主管, 經辦]
)";
    QString wide = "columns:\n  品名: item";
    for (int column = 0; column < 14; ++column)
        wide += QString("\n  c%1: price * %1 | amount, sum").arg(column);
    const std::vector<std::pair<std::string, Layout>> layouts{
        {"groups on new pages", grouped},
        {"footers, notes and totals", readLayout("closed", closed, {})},
        {"lines per page", readLayout("counted", closed + "lines: 9\n", {})},
        {"fixed heights", readLayout("fixed", "row_height: 6\ncolumns:\n  品名: item\n  數量: qty | sum\n", {})},
        {"groups within groups without details", readLayout("summed", R"(
details: false
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    footer: 小計
  - by: item
    header: "{item}"
columns:
  數量: qty | sum
  金額: qty * price | amount, sum
)",
                                                            {})},
        {"a document", readLayout("document", R"(
header:
  客戶: ctmno
  日期: today
columns:
  品名: item
  數量: qty | quantity
totals:
  總計: sum(qty * price) | amount
)",
                                  {})},
        {"a wide list", readLayout("wide", wide, {})},
        // A column without a heading whose first text comes long after the first page.
        {"a column that fills late",
         readLayout("late", "columns:\n  品名: item\n  _late: if(ctmno = 'C13', ctmno, '')\n  數量: qty | sum\n", {})},
    };
    for (const auto& [name, layout] : layouts) {
        SCOPED_TRACE(name);
        // The one long page: of the paper's width as the list turns it, and nothing that asks for a new page.
        Layout onePage = layout;
        onePage.paper = {write(layout, rows, job).paper.width(), 100'000};
        onePage.mayTurnPaper = false;
        onePage.lines.clear();
        for (GroupLayout& group : onePage.groups)
            group.newPage = false;
        const Pages whole = write(onePage, rows, job);
        ASSERT_EQ(whole.pages.size(), 1u);

        const std::unique_ptr<PageSource> flowing = layOutPages(layout, Rows(std::make_shared<Parted>(rows, 300)), job);
        ASSERT_TRUE(flowing->flows());
        ASSERT_GT(write(layout, rows, job).pages.size(), 1u);
        const QString expected = folder.filePath("expected"), found = folder.filePath("found");
        writeSpreadsheet(whole, expected);
        writeSpreadsheet(*flowing, {}, found);
        EXPECT_EQ(everythingIn(found), everythingIn(expected));
        writeText(whole, expected);
        writeText(*flowing, {}, found);
        EXPECT_EQ(contentOf(found), contentOf(expected));

        // The same texts in the same columns as the spreadsheet, a line each.
        writeHtml(*flowing, {}, found);
        QStringList lines;
        PagesInMemory source(whole);
        PagedTable(source, {}).eachRow([&](const PagedTable::Row& row) {
            QStringList texts;
            for (const PagedTable::Cell& cell : row)
                texts << cell.item->text.toHtmlEscaped();
            lines << texts.join(u'|');
        });
        EXPECT_EQ(tableRowsOf(QString::fromUtf8(contentOf(found))), lines);
    }
}

} // namespace
} // namespace qnvex::report
