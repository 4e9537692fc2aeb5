/*
 * Checks the label export from the price text up to the worked window. The fixture tests store the
 * same small firm, let gatherLabels turn a slip or a range of goods into rows, and pass those rows
 * with a choice of output boxes to the text or table writer. The window tests build on the same
 * data and drive that path by keys and clicks, with an editing grid between gathering and writing.
 * Settings shape the result, so a test sets them on the firm before it gathers.
 */
#include "app/exchange/labels/label_data.h"
#include "app/forms.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "masterdata/forms.h"
#include "platform/dbf/reader.h"
#include "platform/values/big5.h"
#include "purchasing/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/outside_readers.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using namespace labels;
using testing::ElementsAre;

// Rounding comes first, and the reversal works on the rounded text. Of a text longer than three
// characters only the first three survive: 1280 becomes "821" without its 0, and 1499.6 becomes
// "1500" and then "051". A shorter text is reversed whole, so 45 gives "54".
TEST(LabelPrices, RoundTheStandardPriceAndReverseItsFirstThreeCharactersWhenAsked) {
    const struct {
        Decimal price;
        const char* plain;
        const char* reversed;
    } cases[] = {
        {153, "153", "351"}, {45, "45", "54"},          {7, "7", "7"},          {1280, "1280", "821"},
        {0, "0", "0"},       {1499.6_d, "1500", "051"}, {99.6_d, "100", "001"}, {99.4_d, "99", "99"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(sellingPriceText(each.price, false), each.plain) << each.price.toString().toStdString();
        EXPECT_EQ(sellingPriceText(each.price, true), each.reversed) << each.price.toString().toStdString();
    }
}

// The three goods differ in what they lack: B1 has prices, a weight and a stored supplier, C1 has
// texts too long for a label and a supplier code without a record, and D1 has just its code and
// category. The member `firm` is constructed before the constructor's body runs, so the body can
// fill it.
struct LabelData : testing::Test {
    LabelData() {
        firm.settings.set(setting::barcodeExportDealerLevel, 1);
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
        firm.add(kind::table, {{kind::kindno, "K1"}});
        firm.add(kind::table, {{kind::kindno, "K2"}});
        firm.add(goods::table, {{goods::goodno, "B1"},
                                {goods::goodname, "不鏽鋼螺絲"},
                                {goods::listprice, 153},
                                {goods::listprice1, 120},
                                {goods::listprice2, 99.5_d},
                                {goods::gbarcode, "4710001"},
                                {goods::gw, 1.5_d},
                                {goods::gwunit, "KG"},
                                {goods::supno, "S1"},
                                {goods::kindno, "K1"}});
        firm.add(goods::table, {{goods::goodno, "C1"},
                                {goods::goodname, QString(30, u'長')},
                                {goods::model, "一二三四五六七八九十"},
                                {goods::supno, "NONE"},
                                {goods::kindno, "K1"}});
        firm.add(goods::table, {{goods::goodno, "D1"}, {goods::kindno, "K2"}});
        firm.add(inp::table, {{inp::tradeno, "R1"}, {inp::supno, "S1"}});
        // B1 stands on three lines with different quantities and X9 has no goods record, so the
        // tests can see that lines are neither merged nor multiplied and that an unknown code
        // still gives a row.
        for (const auto& [line, code, quantity] : {std::tuple{1, "B1", 5}, {2, "X9", 2}, {3, "B1", 7}, {4, "B1", 1}})
            firm.add(ipitem::table, {{ipitem::tradeno, "R1"},
                                     {ipitem::line_no, line},
                                     {ipitem::goodno, code},
                                     {ipitem::tradeqty, quantity}});
    }

    std::vector<OutputBox> checkedAtStart() const {
        std::vector<OutputBox> boxes = outputBoxes(firm.settings);
        // std::erase_if keeps the remaining boxes in their order, on which the expected text lines
        // rest.
        std::erase_if(boxes, [](const OutputBox& box) { return !box.checkedAtStart; });
        return boxes;
    }
    QStringList codes(const LabelSource& source) {
        QStringList found;
        for (const Row& row : gatherLabels(firm.session, source))
            found << row[label::goodno];
        return found;
    }
    // A file that cannot be opened reads as the word "missing", which tells it apart from one that
    // exists but is empty.
    QByteArray read(const QString& path) const {
        QFile file(path);
        return file.open(QFile::ReadOnly) ? file.readAll() : "missing";
    }

    TestFirm firm;
};

TEST_F(LabelData, WriteTheBoxesCheckedAtStartAsOneFixedLineOfTextPerLabel) {
    firm.settings.set(setting::barcodeExportDisguisesPrice, true);
    const WorkTable rows = gatherLabels(firm.session, {.firstGoods = "B1", .lastGoods = "B1"});
    ASSERT_EQ(rows.size(), 1);
    const QByteArray line = textLine(rows[0], checkedAtStart());
    // Seven fields of 20, 40, 25, 14, 20, 20 and 20 bytes make 159, and a comma after each, the
    // last included, makes 166.
    EXPECT_EQ(line.size(), 166);
    // The name is padded by Big5 bytes, not characters: its five characters take 10 of the 40
    // bytes and leave 30 blanks. The standard price stands unrounded and right-aligned with four
    // decimals, while the selling price 153 is disguised as "351".
    EXPECT_EQ(big5::decode(line), QString("B1").leftJustified(20) + "," + big5::padRight("不鏽鋼螺絲", 40) + "," +
                                      QString("4710001").leftJustified(25) + "," + "      153.0000," +
                                      QString("120").leftJustified(20) + "," + QString("351").leftJustified(20) + "," +
                                      QString("1").leftJustified(20) + ",");

    firm.settings.set(setting::barcodeExportDisguisesPrice, false);
    const Row plain = gatherLabels(firm.session, {.firstGoods = "B1", .lastGoods = "B1"})[0];
    EXPECT_EQ(plain[label::sellingPrice], "153");
    std::vector<OutputBox> weightOnly = outputBoxes(firm.settings);
    // This one box writes two columns under a single comma: the weight in 8 places with three
    // decimals, then the unit in 4.
    weightOnly = {weightOnly[4]};
    EXPECT_EQ(textLine(plain, weightOnly), "   1.500KG  ,");
}

TEST_F(LabelData, TakeTheMarketPriceFromTheDealerLevelOfTheSetting) {
    // Levels 1 and 2 take listprice1 and listprice2, the latter with its decimals kept. Levels 5
    // and 0, for which B1 was given no price, yield "0" rather than a null or a refusal.
    for (const auto& [level, price] : {std::pair{1, "120"}, {2, "99.5"}, {5, "0"}, {0, "0"}}) {
        firm.settings.set(setting::barcodeExportDealerLevel, level);
        EXPECT_EQ(gatherLabels(firm.session, {.firstGoods = "B1", .lastGoods = "B1"})[0][label::marketPrice], price)
            << level;
    }
}

TEST_F(LabelData, GatherTheSlipsLinesWhateverTheRangeOrElseTheGoodsOfTheRangeAndCategory) {
    // With a slip given, the range C1 to C1 is ignored, and the slip's lines come in their own
    // order with repeated codes.
    EXPECT_THAT(codes({.slip = "R1", .firstGoods = "C1", .lastGoods = "C1"}), ElementsAre("B1", "X9", "B1", "B1"));
    EXPECT_THAT(codes({}), ElementsAre("B1", "C1", "D1"));
    EXPECT_THAT(codes({.firstGoods = "C1", .lastGoods = "C1"}), ElementsAre("C1"));
    // An empty upper bound leaves the range open, so it runs from C1 to the last code.
    EXPECT_THAT(codes({.firstGoods = "C1"}), ElementsAre("C1", "D1"));
    EXPECT_THAT(codes({.category = "K1"}), ElementsAre("B1", "C1"));
    // Range and category must both hold: D1 lies in the range but belongs to K2, so nothing is
    // left.
    EXPECT_THAT(codes({.firstGoods = "D1", .lastGoods = "D1", .category = "K1"}), ElementsAre());

    // The quantities 5, 2, 7 and 1 play no part; each line asks for one copy.
    for (const Row& row : gatherLabels(firm.session, {.slip = "R1"}))
        EXPECT_EQ(row[label::copies], "1");
}

TEST_F(LabelData, LeaveNullWhatAMissingGoodsItemOrSupplierCannotGiveAndCutTheRestToItsWidth) {
    const WorkTable fromSlip = gatherLabels(firm.session, {.slip = "R1"});
    const Row& missing = fromSlip[1];
    // X9 can supply its code and the copies do not depend on the goods record, so these two
    // columns are exempt. The rest must be null, not zero or empty text, because the table writer
    // passes nulls on.
    for (const ColumnDef& column : labelColumns())
        if (column.name != label::goodno.name && column.name != label::copies.name) {
            EXPECT_TRUE(missing.value(column.name).isNull()) << column.name.view();
        }
    EXPECT_EQ(fromSlip[0][label::supname], "大同五金行");
    // Nulls become blanks of the full field width, the price included, so the fields after them
    // keep their positions.
    EXPECT_EQ(textLine(missing, checkedAtStart()), QByteArray("X9").leftJustified(20) + "," + QByteArray(40, ' ') +
                                                       "," + QByteArray(25, ' ') + "," + QByteArray(14, ' ') + "," +
                                                       QByteArray(20, ' ') + "," + QByteArray(20, ' ') + "," +
                                                       QByteArray("1").leftJustified(20) + ",");

    const Row noSupplier = gatherLabels(firm.session, {.firstGoods = "C1", .lastGoods = "C1"})[0];
    // A supplier code without a record costs just the name; the code itself stays on the label.
    EXPECT_TRUE(noSupplier.value(label::supname.name).isNull());
    EXPECT_EQ(noSupplier[label::supno], "NONE");
    // The label's name column holds 40 bytes, which is 20 of the 30 double-byte characters. The
    // model is likewise cut from ten characters to five.
    EXPECT_EQ(noSupplier[label::goodname], QString(20, u'長'));
    EXPECT_EQ(noSupplier[label::model], "一二三四五");
}

TEST_F(LabelData, WriteTheChosenColumnsAsATableWithNullsAndLeaveOutRowsWithoutACode) {
    WorkTable rows = gatherLabels(firm.session, {.slip = "R1"});
    // A code of blanks counts as no code, so of the slip's four rows three are written, and the
    // last row moves up to index 2 when read back.
    rows[2].set(label::goodno, " ");
    std::vector<OutputBox> boxes = outputBoxes(firm.settings);
    // Four boxes give five columns, because the box at index 4 brings both gw and gwunit.
    const std::vector<OutputBox> chosen = {boxes[0], boxes[4], boxes[8], boxes[21]};
    const QString path = firm.folder.filePath("labels.dbf");
    writeTable(path, rows, chosen);

    const WorkTable back = dbf::read(path, labelColumns());
    std::vector<std::string> names;
    for (const ColumnDef& column : back.shape()->columns())
        names.emplace_back(column.name.view());
    EXPECT_THAT(names, ElementsAre("goodno", "gw", "gwunit", "supname", "listprice"));
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0][label::supname], "大同五金行");
    EXPECT_EQ(back[0][label::gw], 1.5_d);
    EXPECT_EQ(back[1][label::goodno], "X9");
    EXPECT_TRUE(back[1].value(label::supname.name).isNull());
    EXPECT_TRUE(back[1].value(label::gw.name).isNull());
    EXPECT_EQ(back[2][label::sellingPrice], "153");
    const QString program = "import sys, dbfread\n"
                            "for r in dbfread.DBF(sys.argv[1], encoding='cp950', lowernames=True):\n"
                            "    print(r['goodno'], r['supname'], r['listprice'], sep='|')";
    // An independent reader decodes the file as cp950, so an error shared by this program's own
    // writer and reader would still show. X9 prints empty places for its nulls.
    EXPECT_EQ(outputOf("/usr/bin/python3", {"-X", "utf8", "-c", program, path}),
              "B1|大同五金行|153\nX9||\nB1|大同五金行|153\n");

    // The text writer skips the row with the blank code too, and ends each line with a carriage
    // return and a line feed.
    writeText(firm.folder.filePath("labels.txt"), rows, {boxes[0]});
    EXPECT_EQ(read(firm.folder.filePath("labels.txt")), QByteArray("B1").leftJustified(20) + ",\r\n" +
                                                            QByteArray("X9").leftJustified(20) + ",\r\n" +
                                                            QByteArray("B1").leftJustified(20) + ",\r\n");
}

// The stored data come first, then the clerk with the registered forms, and last the body that
// opens the window. This order matters because the window starts with codes taken from the goods.
struct LabelWindow : LabelData {
    LabelWindow() {
        clerk.open("inputo");
        clerk.fill("path", firm.folder.path());
    }
    QString file(const QString& name) const { return firm.folder.filePath(name); }

    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    purchasing::registerForms(forms);
                    registerLabelExport(forms);
                }};
};

TEST_F(LabelWindow, RefuseToExportWithoutAFolderANameOrAColumn) {
    clerk.photograph();
    // The expected message is announced before the click that raises it. A path of one blank
    // counts as no path, and the cursor goes back to the box at fault.
    clerk.fill("path", " ").expect("請輸入匯出路徑").click("exportbtn");
    EXPECT_EQ(clerk.cursor(), "path");
    clerk.fill("path", firm.folder.path()).fill("filename", "").expect("請輸入檔名").click("exportbtn");
    EXPECT_EQ(clerk.cursor(), "filename");
    clerk.fill("filename", "aaa2");
    // Clearing all 23 boxes leaves no column to write. The refusal then names the chosen format,
    // first txt and, after the format is moved one to the right, dbf.
    for (int box = 1; box <= 23; ++box)
        clerk.form().set(logicalColumn(Name(QString("check%1").arg(box))), false);
    clerk.expect("請至少選一個輸出欄位 txt").click("exportbtn");
    clerk.click("format").keys("{Right}").expect("請至少選一個輸出欄位 dbf").click("exportbtn");
    clerk.fill("goodno", "Z").fill("goodno_to", "Z").click("check1").expect("無此資料").click("exportbtn");
    EXPECT_FALSE(QFile::exists(file("aaa2.dbf")));
}

TEST_F(LabelWindow, WriteWhatWasEditedAndNothingWhenTheEditingIsCancelled) {
    EXPECT_EQ(clerk.text("filename"), "aaa2");
    EXPECT_EQ(clerk.text("goodno"), "B1");
    EXPECT_EQ(clerk.text("goodno_to"), "D1");
    // An unknown slip is refused at its own box. Once a known one stands there, the range and the
    // category are closed, as gathering would ignore them.
    clerk.expect("此資料不在檔內").fill("tradeno", "R9");
    clerk.fill("tradeno", "R1");
    EXPECT_FALSE(clerk.canUse("goodno"));
    EXPECT_FALSE(clerk.canUse("kindno"));
    clerk.click("exportbtn");
    ASSERT_EQ(clerk.formName(), "inputob");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("B1", "X9", "B1", "B1"));
    // The export click only opens the grid; leaving it by Esc writes no file.
    clerk.keys("{Esc}");
    EXPECT_FALSE(QFile::exists(file("aaa2.txt")));

    clerk.fill("filename", "labels.txt").click("exportbtn");
    // The grid holds B1, X9, B1, B1. Deleting row 1 removes X9, and emptying row 0 leaves a row
    // that the writer skips.
    clerk.clickCell(1, "goodno").keys("{Ctrl+Del}").clickCell(0, "goodno").fill("goodno", "").photograph();
    // Moving down from the last row adds one, and the typed "new" is stored in capitals. B1, B1
    // and NEW are written.
    clerk.clickCell(2, "goodno").keys("{Down}").fill("goodno", "new").expect("資料匯出成功").keys("{F3}");
    // The extension is added even to a name that already ends in it. Three written lines split
    // into four pieces, the last one empty.
    const QList<QByteArray> lines = read(file("labels.txt.txt")).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("B1 ") && lines[0].endsWith(",\r") && lines[0].size() == 167);
    EXPECT_TRUE(lines[2].startsWith(QByteArray("NEW").leftJustified(20) + ","));
    EXPECT_EQ(lines[3], "");

    // Clearing the slip opens the range again, and a right click on the upper bound copies the
    // lower one into it.
    clerk.fill("tradeno", "").fill("filename", "goods").fill("goodno", "C1").click("goodno_to", Qt::RightButton);
    EXPECT_EQ(clerk.text("goodno_to"), "C1");
    clerk.fill("goodno_to", "D1");
    EXPECT_TRUE(clerk.canUse("kindno"));
    // C1 to D1 holds two goods, but K2 leaves just D1, so the table gets one record.
    clerk.fill("kindno", "K2").click("format").keys("{Right}").click("exportbtn");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("D1"));
    clerk.expect("資料匯出成功").keys("{F3}");
    EXPECT_EQ(dbf::read(file("goods.dbf"), labelColumns()).size(), 1);
}

} // namespace
} // namespace qnvex::app
