/*
 * Lays out small YAML layouts over a few rows and checks the finished pages by their texts, mostly
 * band by band. A test fills `rows`, may change `job` or `files`, and calls print(), which reads
 * the layout and writes its pages in one go. The fixture is built anew for each test, so such
 * changes last only to the end of one. Expected figures rest on the job's decimals: one for
 * quantities, two for prices, none for amounts. Where the drawing itself matters, the pages go to
 * a PDF that outside tools read back.
 */
#include "platform/report/writer.h"

#include "platform/report/chart.h"
#include "platform/report/pdf.h"
#include "platform/report/type.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "writer_fixture.h"

namespace qnvex::report {
namespace {

// Amounts are rounded first and added afterwards, so that a printed column adds up: 3 × 1000.5 =
// 3001.5 prints as 3,002 and 1 × 0.5 as 1, which makes 3,003, where the unrounded sum would give
// 3,002.
TEST_F(WriterTest, SortsGroupsAndAddsUpWhatIsPrinted) {
    add("B", "丙", 0, 7);
    add("A", "乙", 1, 0.5_d);
    add("A", "甲", 3, 1000.5_d);
    const Page page = print("based_on: sales").pages.at(0);
    EXPECT_THAT(texts(page, Band::groupHeader), ElementsAre("客戶: A", "客戶: B"));
    EXPECT_THAT(texts(page, Band::detail), ElementsAre("甲", "3.0", "1,000.50", "3,002", "3,002", "乙", "1.0", "0.50",
                                                       "1", "3,003", "丙", "0.0", "7.00", "0", "0"));
    // The average price is taken from the rounded sum, 3003 / 4 = 750.75. Customer B has a
    // quantity of 0 to divide by, so its price is left blank and only two figures follow the
    // label.
    EXPECT_THAT(texts(page, Band::groupFooter), ElementsAre("小計", "4.0", "750.75", "3,003", "小計", "0.0", "0"));
    EXPECT_THAT(texts(page, Band::summary), ElementsAre("合計", "4.0", "750.75", "3,003"));

    // Without details each group is one line in the detail band: its header text, then its sums.
    // The running column has no sum and shows nothing.
    EXPECT_THAT(texts(print("based_on: sales\ndetails: false").pages.at(0), Band::detail),
                ElementsAre("客戶: A", "4.0", "750.75", "3,003", "客戶: B", "0.0", "0"));
}

TEST_F(WriterTest, VariantsConditionsAndHiddenPricesChooseTheColumns) {
    // An empty entry takes away the inherited column, `before` places a new one, and a false
    // `when` drops its column before the unknown name `absent` can count as a fault.
    const QString variant =
        "based_on: sales\ncolumns:\n  累計:\n  \"{_xtitle}\": ctmno | before 數量\n  無: absent | when 1 = 2";
    EXPECT_THAT(texts(print(variant).pages.at(0), Band::columnHeadings),
                ElementsAre("品名", "大同貿易", "數量", "單價", "金額"));
    job.showPrices = false;
    // 金額 and 累計 go with the price because both come from it through `money`. The subtitle goes as
    // a whole, since its text would tell their total.
    const Page page = print("based_on: sales\nsubtitle: 共 {total(money)} 元").pages.at(0);
    EXPECT_THAT(texts(page, Band::columnHeadings), ElementsAre("品名", "數量"));
    EXPECT_THAT(texts(page), Not(Contains(HasSubstr("元"))));
}

// What is worked out from a cost gives the cost away by one division, whatever its heading: it goes with the cost.
TEST_F(WriterTest, WhatIsMadeOfACostIsHiddenWithIt) {
    add("C1", "螺絲", 4, 3);
    job.showCosts = false;
    const QString costed = "fields:\n  worth: qty * price\n  each: worth / qty\ncolumns:\n  品名: item\n"
                           "  數量: qty | sum\n  單位成本: price | cost\n";
    // In each case the added column or text must vanish whole, even 總值 with a total made of the
    // cost, whose own lines show only the quantity.
    const std::vector<std::pair<QString, QString>> cases{
        {"a column made of it", "  總值: qty * price | sum\n"},
        {"a field made of it", "  總值: worth | sum\n"},
        {"a field made of such a field", "  平均: each\n"},
        {"a total made of it", "  總值: qty | total sum(qty * price)\n"},
        {"a text made of it", "subtitle: \"共 {total(worth)} 元\"\n"},
        {"what the report's code made of it", "made_of:\n  nWorth: price\ntotals:\n  總值: nWorth\n"},
    };
    // A bare 12 shows nothing of where it came from; `made_of` in the last case is what ties it to
    // the price.
    job.environment.variables["nworth"] = 12;
    for (const auto& [what, shown] : cases) {
        const Page page = print(costed + shown).pages.at(0);
        EXPECT_THAT(texts(page, Band::columnHeadings), ElementsAre("品名", "數量")) << qPrintable(what);
        EXPECT_THAT(texts(page), AllOf(Not(Contains("12")), Not(Contains(HasSubstr("元"))))) << qPrintable(what);
    }
    // The same column does print 4 × 3 = 12 once costs are shown, so its absence above comes from
    // the hiding.
    job.showCosts = true;
    EXPECT_THAT(texts(print(costed + cases[0].second).pages.at(0)), Contains("12"));
}

TEST_F(WriterTest, EveryPageIsHeadedAndNothingIsLostOrCut) {
    for (int row = 0; row < 150; ++row)
        add(row < 70 ? "A" : "B", QString("長").repeated(row == 5 ? 9000 : row), 1, 1234567890.5_d);
    const Pages pages = print("based_on: sales");
    qsizetype characters = 0;
    int number = 0;
    for (const Page& page : pages.pages) {
        // The year is counted from 1911, so 2024 is stamped as 113.
        const QString stamp = QString("列印日期: 113.03.05　第 %1 / %2 頁").arg(++number).arg(pages.pages.size());
        EXPECT_THAT(texts(page), IsSupersetOf<std::string>({"大同貿易", "銷貨明細", "金額", stamp.toStdString()}));
        EXPECT_NE(page.texts.back().band, Band::groupHeader);
        for (const TextItem& text : page.texts) {
            EXPECT_TRUE(QRectF({}, pages.paper).contains(text.box));
            EXPECT_LE(textWidth(text.text, text.points), text.box.width() + 0.02);
            characters += text.text.count("長");
        }
    }
    // Row n holds n characters, 0 to 149, except that row 5 holds 9000 in place of its 5. A
    // character lost or printed twice at a page break changes the sum.
    EXPECT_EQ(characters, 149 * 150 / 2 - 5 + 9000);
    // Each amount rounds to 1,234,567,891 before 150 of them are added.
    EXPECT_THAT(texts(pages.pages.back()), IsSupersetOf({"客戶: B (續)", "185,185,183,650"}));

    writePdf(pages, folder.filePath("a.pdf"), {2, 3});
    const std::string found = outputOf("pdftotext", {folder.filePath("a.pdf"), "-"}).toStdString();
    EXPECT_THAT(found, testing::AllOf(HasSubstr("列印日期"), HasSubstr("金額"), HasSubstr("銷貨明細")));
    // pdftotext ends every page with a form feed; the range counts from 1 and includes both ends,
    // so 2 to 3 is two pages.
    EXPECT_EQ(std::ranges::count(found, '\f'), 2);
}

TEST_F(WriterTest, ASubtotalOrTotalNeverBeginsAPageAlone) {
    for (const QString layout : {"based_on: sales", "based_on: sales\ntotals:\n  稅額: 5\n  總計: 10\n  說明: 1"})
        for (int count = 1; count <= 90; ++count) {
            // Each further row moves the place where a page fills up, so that breaks are tried at
            // different distances from the subtotals and totals.
            SCOPED_TRACE(layout.toStdString() + " " + std::to_string(count));
            rows = WorkTable({customer, item, quantity, price});
            for (int row = 0; row < count; ++row)
                add(row < count / 2 ? "A" : "B", "甲", 1, 1);
            int lines = 0;
            for (const Page& page : print(layout).pages) {
                const auto detail = texts(page, Band::detail);
                lines += std::ranges::count(detail, "甲");
                EXPECT_THAT(detail, Contains("甲"));
            }
            // A line taken along to the next page must leave the page before, or it would be
            // counted twice here.
            EXPECT_EQ(lines, count);
        }
}

TEST_F(WriterTest, EachPageSaysAgainWhoseLinesItContinuesButCountsNothingTwice) {
    for (int row = 0; row < 150; ++row)
        add("A", "甲", 1, 1);
    const Pages pages = print("columns:\n  客戶: ctmno | once\n  品名: item\n  數量: qty | quantity, once");
    ASSERT_GT(pages.pages.size(), 2);
    for (const Page& page : pages.pages) {
        const auto detail = texts(page, Band::detail);
        EXPECT_EQ(detail.front(), "A");
        EXPECT_EQ(std::ranges::count(detail, "A"), 1);
        // The comparison yields 1 for the first page and 0 for the others: a `once` text is said
        // again on a new page, a `once` figure is not.
        EXPECT_EQ(std::ranges::count(detail, "1.0"), &page == &pages.pages.front());
    }
}

TEST_F(WriterTest, AWideListTurnsThePaper) {
    add("A", "甲", 1, 1234567890);
    QString text = "columns:";
    for (int column = 0; column < 14; ++column)
        text += QString("\n  c%1: price | price").arg(column);
    EXPECT_EQ(print(text).paper, QSizeF(297, 210));
    EXPECT_EQ(print(text + "\npaper: A4 portrait").paper, QSizeF(210, 297));
}

TEST_F(WriterTest, EachDocumentHasItsOwnPagesAndTotals) {
    add("A", "甲", 1, 10);
    add("A", "乙", 2, 10);
    add("A", "***以下空白***", 0, 0);
    add("B", "丙", 4, 10);
    // Customer A's three rows at two lines a page take two pages, with the totals only on the
    // second: 10 + 20 + 0 = 30. B begins a new page and its page numbers start again at 1.
    const Pages pages = print("{per: ctmno, lines: 2, header: {客戶: ctmno}, columns: {品名: item, 數量: qty},"
                              " totals: {總計: sum(qty * price)}, signatures: [主管]}");
    ASSERT_EQ(pages.pages.size(), 3u);
    EXPECT_THAT(texts(pages.pages[0], Band::summary), ElementsAre());
    EXPECT_THAT(texts(pages.pages[1], Band::detail), ElementsAre("***以下空白***"));
    EXPECT_THAT(texts(pages.pages[1], Band::summary), ElementsAre("總計:", "30", "主管:"));
    EXPECT_THAT(texts(pages.pages[2]), IsSupersetOf({"B", "40", "列印日期: 113.03.05　第 1 / 1 頁"}));
}

TEST_F(WriterTest, LabelsFillSheetsAndTheirBarcodesScan) {
    for (int row = 0; row < 15; ++row)
        add(QString("G-%1").arg(row), "471234567890", 1, 1);
    // Fourteen labels fill a sheet, so the fifteenth, G-14, stands alone on the second.
    const Pages pages = print(R"(
margins: 18 5 0
labels: 100 x 38
items:
  2 2 45 14: "{ctmno} | barcode"
  50 2 45 14: "{item} | barcode ean13"
  2 20 60 14: "C{ctmno} | barcode code39"
  70 18 19 19: "Q{ctmno} | barcode qr"
)");
    ASSERT_EQ(pages.pages.size(), 2u);
    writePdf(pages, folder.filePath("a.pdf"), {2, 2});
    // At 200 dots an inch, 500 rows are 63.5 mm, enough for the top margin and the first label, 18
    // + 38 = 56 mm. With -gray and -singlefile the picture is named a.pgm, without a page number.
    outputOf("pdftoppm",
             {"-r", "200", "-H", "500", "-gray", "-singlefile", folder.filePath("a.pdf"), folder.filePath("a")});
    const QString scanned = outputOf("zbarimg", {"-q", "--raw", "--nodbus", folder.filePath("a.pgm")});
    // The twelve digits given scan as thirteen, the last being the EAN check digit, here 0. The C
    // and Q prefixes tell which symbol was read.
    EXPECT_THAT(scanned.split(u'\n', Qt::SkipEmptyParts),
                testing::UnorderedElementsAre("G-14", "4712345678900", "CG-14", "QG-14"));
}

TEST_F(WriterTest, EveryChartTypeShowsWholeValuesAndSurvivesNoRows) {
    const QString text = "chart: {type: 0, label: ctmno, values: {銷貨額: price}}";
    // Type 0 gives one page for each chart type, here without any rows to draw.
    EXPECT_EQ(std::ssize(print(text).pages), chartTypeNames().size());
    add("A", "", 1, 317.6_d);
    add("B", "", 1, -2.4_d);
    for (const Page& page : print(text).pages)
        EXPECT_THAT(texts(page), IsSupersetOf({"銷貨額", "A", "318"}));
}

TEST_F(WriterTest, CrowdedChartLabelsAreThinnedRatherThanBroken) {
    for (int code = 1; code <= 114; ++code)
        add(QString("G%1").arg(code, 5, 10, QChar('0')), "", 1, code);
    for (const Page& page : print("chart: {type: 0, label: ctmno, values: {銷貨額: price}}").pages) {
        EXPECT_THAT(texts(page), Not(Contains(HasSubstr("\n"))));
        EXPECT_THAT(texts(page), Contains(HasSubstr("G00")));
    }
}

TEST_F(WriterTest, FaultsNameFileAndLineEvenWithoutRows) {
    // The fault lies in the base, so it must be reported under broken.yaml and its own line, not
    // under the layout that names it.
    files["broken"] = "title: x\ncolumns:\n  a: qty +";
    files["test"] = "based_on: test";
    // No rows are added, so these faults must be found without any value being worked out for a
    // row. In the last case `pageno` reaches the subtitle through a field and is allowed, while in
    // a column it is a fault.
    const std::pair<const char*, const char*> cases[] = {
        {"columns:\n  a: qty\n  b: qtty", "test.yaml 第 3 行: 沒有「qtty」這個欄位或變數"},
        {"based_on: broken", "broken.yaml 第 3 行: 運算式「qty +」不完整"},
        {"title: x\ncolums:", "第 2 行: 沒有「colums」這個設定"},
        {"columns:\n  a: qty | amount sum", "第 2 行: 選項「sum」之前少了逗號"},
        {"columns:\n  a: round()", "第 2 行: 函數「round」的參數個數不對"},
        {"title: x\nsubtitle: {qty}", "第 2 行: 以 { 開頭"},
        {"title: x\nsubtitle: a: b", "第 2 行: 格式有誤"},
        {"fields:\n  a: b\n  b: a", "引用了自己"},
        {"based_on: test", "繞回了自己"},
        {"columns:\n  a: qty\n  b: pageno", "test.yaml 第 3 行: 「pageno」只能用在每頁都印的"},
        {"groups:\n  - by: ctmno\n    header: \"{pagecount}\"\ncolumns:\n  a: qty", "第 3 行: 「pagecount」只能用在"},
        {"fields:\n  p: pageno\nsubtitle: \"{p} / {pagecount}\"\ncolumns:\n  a: qty", "no fault"},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_THAT(faultOf(text), HasSubstr(fault));
}

} // namespace
} // namespace qnvex::report
