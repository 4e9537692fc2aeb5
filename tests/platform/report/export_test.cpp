/*
 * Runs one small three-page report through the export formats and the printer, then reads the
 * results back as rows, text, pages or PDF sheets. The fixture builds the pages by hand from cell,
 * and tests alter single texts before writing. The expected values depend on the bands: headers,
 * headings and footers that pages repeat are dropped from spreadsheets and text files, while
 * details and summaries stay.
 */
#include "platform/report/export/export.h"

#include "platform/devices/printer.h"
#include "platform/values/error.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/printers.h"

#include <QPrinter>

namespace qnvex::report {
namespace {

using testing::ElementsAre;

// Lays texts on a grid with columns 40 apart and rows 6 apart, so column 2 of row 2 starts at 90,
// 22. The text is what a reader sees; value is what typed formats such as the spreadsheet store.
TextItem cell(int row, int column, const QString& text, Band band, const Value& value = {}) {
    const auto side = value.is<Decimal>() ? Qt::AlignRight : Qt::AlignLeft;
    return {{10.0 + 40 * column, 10.0 + 6 * row, 38, 6}, text, value, 2, 10, false, side | Qt::AlignVCenter, band};
}

class Export : public testing::Test {
protected:
    Export() {
        QImage logo(4, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // Names that a careless writer would spoil: one reads as a formula, one holds HTML and RTF
        // markup, one would lose its zeros as a number.
        for (const QString name : {"=1+1", "<b>{\\螺絲}", "007"}) {
            const int number = int(pages.pages.size()) + 1;
            // Gives 1000.5, 2001 and 3001.5 on pages 1 to 3, which add up to the 6003 of the
            // summary.
            const Decimal amount = 1000.5_d * number;
            // Tests reach into texts by position: 0 is the title, 5 the name, 6 the date and 7 the
            // amount. A cell inserted before these shifts them.
            pages.pages.push_back({{{{QPointF(10, 22), QPointF(128, 22)}}},
                                   {{{130, 10, 10, 10}, logo}},
                                   {cell(0, 0, "銷貨明細", Band::pageHeader),
                                    cell(0, 2, QString("第 %1 頁 / 共 3 頁").arg(number), Band::pageHeader),
                                    cell(1, 0, "品名", Band::columnHeadings), cell(1, 1, "日期", Band::columnHeadings),
                                    cell(1, 2, "金額", Band::columnHeadings), cell(2, 0, name, Band::detail),
                                    cell(2, 1, "113.03.05", Band::detail, Date(2024, 3, 5)),
                                    cell(2, 2, amount.toGrouped(2), Band::detail, amount)}});
        }
        pages.pages.back().texts.push_back(cell(3, 2, "6,003.00", Band::summary, 6003));
    }

    // The parameter type also picks the right overload of writers that come in a streamed form as
    // well. A byte order mark is kept in the result, so callers that compare whole lines remove
    // it.
    QString written(void (*write)(const Pages&, const QString&)) {
        write(pages, path);
        return QString::fromUtf8(contentOf(path));
    }

    Pages pages{"銷貨<明細>", {210, 148}};
    QTemporaryDir folder;
    const QString path = folder.filePath("輸出");
};

TEST_F(Export, SpreadsheetHasTypedCellsAndItsHeadingsOnce) {
    writeSpreadsheet(pages, path);
    // Quoted cells are texts, the others typed values: the date comes from its value, not from the
    // 113.03.05 shown. The page number differs on each page, yet the header is still taken as
    // repeated and kept once.
    EXPECT_THAT(spreadsheetRows(path),
                ElementsAre("'銷貨明細'||'第 1 頁 / 共 3 頁'", "'品名'|'日期'|'金額'", "'=1+1'|2024-03-05|1000.5",
                            R"('<b>{\\螺絲}'|2024-03-05|2001)", "'007'|2024-03-05|3001.5", "||6003"));
}

TEST_F(Export, TextIsAlignedAndKeepsAHeaderThatChanges) {
    // Only page 3 gets another title, so its header and headings appear again, while those of page
    // 2 remain left out.
    pages.pages[2].texts[0].text = "退貨明細";
    // Chinese characters count as two columns. The widest name takes 5 + 4 + 1 = 10, and with a
    // gap of 2 the dates start at column 12 on every page. The last empty entry follows the final
    // line break.
    EXPECT_THAT(written(writeText).remove(QChar::ByteOrderMark).split("\r\n"),
                ElementsAre("銷貨明細               第 1 頁 / 共 3 頁", //
                            "品名        日期       金額",              //
                            "=1+1        113.03.05  1,000.50",          //
                            "<b>{\\螺絲}  113.03.05  2,001.00",         //
                            "退貨明細               第 3 頁 / 共 3 頁", //
                            "品名        日期       金額",              //
                            "007         113.03.05  3,001.50",          //
                            "                       6,003.00", ""));
}

// A text of several lines puts each of them in its own column, on a line of the file of its own; a blank one between
// them and a number in the next column keep their places.
TEST_F(Export, TextOfSeveralLinesKeepsItsColumn) {
    pages.pages[0].texts[5].text = "螺絲\n\n長 3 公分";
    const QStringList text = written(writeText).remove(QChar::ByteOrderMark).split("\r\n");
    EXPECT_THAT(text.mid(2, 3), ElementsAre("螺絲        113.03.05  1,000.50", //
                                            "",                                //
                                            "長 3 公分"));
}

/// Pages as a long report hands them out: the count is known only once the page after the last has been asked for.
class Uncounted : public PagesInMemory {
public:
    using PagesInMemory::PagesInMemory;
    const Page* page(int index) override {
        const Page* found = PagesInMemory::page(index);
        // Once set it stays set, so asking for an earlier page again does not hide the count.
        ended_ |= !found;
        return found;
    }
    std::optional<int> count() const override { return ended_ ? PagesInMemory::count() : std::nullopt; }

private:
    bool ended_ = false;
};

// A footer that every page repeats is kept once, after the last page, in the files that leave out what pages repeat,
// whether the count is known beforehand or not.
TEST_F(Export, AFooterThatEveryPageRepeatsEndsTheFileOnce) {
    for (Page& page : pages.pages)
        page.texts.push_back(cell(4, 0, "製表人:王小明", Band::pageFooter));
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in memory");
        // Each writer needs a source of its own: one already read to its end would give its count
        // from the start.
        Uncounted sheetPages(pages), textPages(pages);
        streamed ? writeSpreadsheet(sheetPages, {}, path) : writeSpreadsheet(pages, path);
        EXPECT_THAT(spreadsheetRows(path), ElementsAre("'銷貨明細'||'第 1 頁 / 共 3 頁'", "'品名'|'日期'|'金額'",
                                                       "'=1+1'|2024-03-05|1000.5", R"('<b>{\\螺絲}'|2024-03-05|2001)",
                                                       "'007'|2024-03-05|3001.5", "||6003", "'製表人:王小明'"));
        streamed ? writeText(textPages, {}, path) : writeText(pages, path);
        const QStringList text = QString::fromUtf8(contentOf(path)).remove(QChar::ByteOrderMark).split("\r\n");
        // Counts whole lines, so one match means that pages 1 and 2 did not write the footer too.
        EXPECT_EQ(text.count("製表人:王小明"), 1);
        EXPECT_THAT(text.mid(text.size() - 3), ElementsAre("                       6,003.00", "製表人:王小明", ""));
    }
}

TEST_F(Export, TextNeverBecomesMarkup) {
    const QString html = written(writeHtml);
    EXPECT_TRUE(html.contains("<title>銷貨&lt;明細&gt;") && html.contains(">&lt;b&gt;{\\螺絲}<"));
    EXPECT_EQ(html.count("<section>"), 3);
    const QString word = written(writeWordDocument);
    // RTF writes a character as a signed 16-bit number: 螺 is 34746, and 34746 - 65536 = -30790,
    // while 絲 at 32114 fits as it is. The question mark is shown by readers that do not know the
    // escape.
    EXPECT_TRUE(word.contains(R"( <b>\{\\\u-30790?\u32114?\}})"));
    // The name adds one escaped brace of each kind, so equal counts still mean that the groups are
    // balanced.
    EXPECT_EQ(word.count(u'{'), word.count(u'}'));
    // Three pages need two breaks, none of them for the first page.
    EXPECT_EQ(word.count("\\pagebb"), 2);
}

TEST_F(Export, PageDocumentComesBackWhole) {
    writePageDocument(pages, path);
    const Pages back = readPageDocument(path);
    ASSERT_EQ(back.pages.size(), 3u);
    EXPECT_EQ(back.title, pages.title);
    // Comparing the drawn pages covers positions, lines and the logo at once. Values are not
    // drawn, so they are compared separately below.
    EXPECT_EQ(toImage(back.pages[1], back.paper, 60), toImage(pages.pages[1], pages.paper, 60));
    EXPECT_EQ(back.pages[1].texts[6].value, Value(Date(2024, 3, 5)));
    EXPECT_EQ(back.pages[0].texts[7].value, Value(1000.5_d));
}

TEST_F(Export, DamagedPageDocumentsAreRefused) {
    const QString sound = written(writePageDocument);
    const std::pair<const char*, const char*> damages[] = {
        {"</pages>", ""},
        {"<pages ", "<!DOCTYPE pages [<!ENTITY a 'b'>]><pages "},
        {R"(width="210")", R"(width="1e9")"},
        {R"(size="10")", R"(size="nan")"},
        {R"(band="3")", R"(band="77")"},
        {R"(image="0")", R"(image="5")"},
        {">iVBOR", ">AAAAA"},
        {"10 22 128 22", "10 22 128"},
    };
    for (const auto& [from, to] : damages) {
        // Each damage is applied to a new copy. Should the writer's format change so that a
        // pattern is no longer found, the document stays sound and the missing error fails the
        // test.
        putFile(path, QString(sound).replace(from, to).toUtf8());
        EXPECT_THROW(readPageDocument(path), Error) << to;
    }
}

TEST_F(Export, FailuresAreReported) {
    using Write = void (*)(const Pages&, const QString&);
    for (const Write write :
         std::initializer_list<Write>{writeSpreadsheet, writeText, writeWordDocument, writeHtml, writePageDocument})
        EXPECT_THROW(write(pages, folder.filePath("no/such")), Error);
    // The range starts after the third and last page, so no page is left, which is an error rather
    // than an empty report.
    EXPECT_THROW(within(pages, {4, 9}), Error);
}

TEST_F(Export, PrinterTakesThePagesOwnPaperAndThenGoesBack) {
    Printer printer;
    printer.device().setOutputFileName(path + ".pdf");
    const QSizeF chosen = printer.paper();
    // Millimetres become points by 72 / 25.4: 210 gives 595, 148 gives 420, 241 gives 683 and 140
    // gives 397.
    for (const auto& [paper, points] : {std::pair(QSizeF(210, 148), "595 x 420"), {QSizeF(241, 140), "683 x 397"}}) {
        pages.paper = paper;
        // The end of the range is cut to the last page, leaving pages 2 and 3. That makes two
        // sheets, the first with the amount of page 2.
        printer.print(within(pages, {2, 100}));
        const QStringList sheets = pdfPages(path + ".pdf");
        ASSERT_EQ(sheets.size(), 2);
        EXPECT_TRUE(sheets[0].contains("2,001.00"));
        EXPECT_THAT(outputOf("pdfinfo", {path + ".pdf"}).toStdString(), testing::HasSubstr(points));
    }
    EXPECT_EQ(printer.paper(), chosen);
}

} // namespace
} // namespace qnvex::report
