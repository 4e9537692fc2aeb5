// How a sales slip's lines come in besides being typed: a goods code added or picked on the spot, a copy, the
// serial numbers' window, orders brought in, scans, lots, text imports and an export invoice.

#include "core/settings/links.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "platform/dbf/writer.h"
#include "schema/tables/case.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "selling_firm.h"
#include "support/transacted.h"

namespace qnvex {
namespace {

TEST_F(Selling, AnUnknownGoodsCodeIsAddedOnTheSpotOnlyByAUserWhoMayAddGoods) {
    constexpr MenuCell goodsForm{12, 7};
    // Ties the goods form to the cell whose rights are set below; the line's offer to add goods is
    // judged by that cell.
    clerk.forms().assignCell("goods", goodsForm);
    settings.set(setting::userRights, true);
    settings.set(setting::addGoodsFromLine, true);
    settings.set(setting::goodsNumbering, 1);
    // The second mark decides: the second string lacks nothing else and is refused just as the
    // string of zeros is. Further down, the first two marks alone are enough.
    for (const char* marks : {"0000000000", "1011111111"}) {
        firm.session.user.cellRights[goodsForm] = Rights(marks);
        start().expect("資料不存在,請重新輸入").keys("N1{Enter}");
        EXPECT_EQ(clerk.cursor(), "goodno@0") << marks;
        // Drops the half-typed slip, so that the next round begins with a new one.
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
    }
    // Checked before the allowed case, which does add N1.
    EXPECT_FALSE(store.any(from(goods::table).where(goods::goodno == "N1")));

    firm.session.user.cellRights[goodsForm] = Rights("1100000000");
    start().expect("資料不在檔內,是否新增?", Answer::yes).keys("N1{Enter}");
    EXPECT_EQ(clerk.formName(), "newgoods");
    clerk.fill("goodname", "新貨品").keys("{F3}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "N1");
    EXPECT_TRUE(store.any(from(goods::table).where(goods::goodno == "N1")));
}

// The 序號 button asks for the right in the cell it has on the selling side, although the form it
// opens is assigned to another cell. The two cells get opposite rights in each round, so a check
// against the wrong one would fail both times.
TEST_F(Selling, SerialNumbersOpenByTheRightsOfTheirOwnCellNotThoseOfTheirMenuBar) {
    constexpr MenuCell fromSelling{56, 2}, onMenu{18, 23};
    clerk.forms().add("pdsn", [] { return Prompt{"產品序號", rows({{field(outp::tradeno)}})}; });
    clerk.forms().assignCell("pdsn", onMenu);
    start().keys("G1{Enter}1{Enter}");
    saveNew();
    // Switched on once the slip is saved, so that the rights set here bear on the button alone.
    settings.set(setting::userRights, true);
    // The refused round has to come first: it leaves the slip in front, where the button can be
    // clicked again.
    for (const bool allowed : {false, true}) {
        firm.session.user.cellRights[fromSelling] = Rights(allowed ? "1" : "0");
        firm.session.user.cellRights[onMenu] = Rights(allowed ? "0" : "1");
        if (!allowed)
            clerk.expect("使用權限不足");
        clerk.click("序號");
        EXPECT_EQ(clerk.formName(), allowed ? "pdsn" : "output");
    }
}

TEST_F(Selling, APickedGoodsCodeMovesOnAsATypedOneDoes) {
    // A pick that is cancelled leaves the cursor where it was.
    start().keys("{F2}{Esc}");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    // The second row of the list is picked. The cursor must then land on the quantity, and the
    // line must have its price of 20 without more typing.
    clerk.keys("{F2}{Down}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.keys("3{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(3));
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(20));
}

TEST_F(Selling, ACopyIsNumberedAfterTheLastLineAndTheOthersKeepTheirNumbers) {
    // With renumbering on, the gap that this test needs would be closed by the deletion.
    settings.set(setting::renumberAfterLineDelete, false);
    start().keys("G1{Enter}1{Enter}{Enter}G2{Enter}2{Enter}{Enter}G1{Enter}3{Enter}");
    clerk.clickCell(1, "goodno").keys("{Ctrl+Delete}");
    EXPECT_THAT(clerk.column("line_no"), ElementsAre("1", "3"));
    // The copy takes the last number plus one, 3 + 1 = 4. Counting the two lines left would give
    // 3, which the last line already has.
    clerk.clickCell(0, "goodno").keys("{Ctrl+D}");
    EXPECT_THAT(clerk.column("line_no"), ElementsAre("1", "3", "4"));
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G1", "G1"));
}

TEST_F(Selling, OrdersAreBroughtInForWhatIsStillOpen) {
    settings.set(setting::orderPickerHasCriteria, true);
    firm.add(sitem::table, {{sitem::salcno, "S2"},
                            {sitem::ctmno, "C1"},
                            {sitem::goodno, "G1"},
                            {sitem::tradeqty, 1},
                            {sitem::curtype, "USD"}});
    clerk.open("output").keys("{Alt+A}").click("salcref").keys("S1{Enter}").photograph().keys("{F3}");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("amount"), "90");
    // The lines already brought in are replaced, not added to. The whole choice is taken, but S2
    // is in USD, unlike the slip, so it is left out with a message and S1 remains.
    clerk.expect("是否刪除重新代入", Answer::yes).click("代訂單").photograph().keys("{F3}{Alt+A}").photograph();
    clerk.expect("幣別與此銷貨單不一致").keys("{F3}");
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("S1"));
    clerk.fill("stno", "W1");
    saveNew();
    // The saved slip has used up what was open on S1, so asking for it again finds nothing.
    clerk.keys("{Alt+A}").click("salcref").keys("S1").expect("此訂單無資料").keys("{F3}");
}

// The slip is the project's whose order it ships: the first project that the chosen lines name, the lines of another
// left out and said so, or the project of the one order brought in whole.
TEST_F(Selling, OrderLinesBroughtInGiveTheSlipTheirProject) {
    for (const auto& [order, project] : {std::pair{"S3", "K5"}, {"S4", "K6"}}) {
        firm.add(case_::table, {{case_::caseno, project}});
        firm.add(salc::table, {{salc::salcno, order}, {salc::ctmno, "C1"}, {salc::caseno, project}});
        firm.add(sitem::table, {{sitem::salcno, order},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, "G1"},
                                {sitem::tradeqty, 2},
                                {sitem::saleprice, 100},
                                {sitem::curtype, "NTD"}});
    }
    // Marks the lines of S1, S3 and S4. S1 names no project and stays, S3 gives K5, and S4 is
    // dropped for naming K6, which leaves it open for the second slip below.
    start().click("代訂單").keys("{Space}{Down}{Space}{Down}{Space}");
    clerk.expect("選入兩個以上專案,系統僅代入:K5專案").keys("{F3}");
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("S1", "S3"));
    EXPECT_EQ(clerk.text("caseno"), "K5");
    saveNew();
    EXPECT_EQ(store.value(outp::caseno, from(outp::table)), "K5");
    // One order brought in whole gives its project too.
    clerk.keys("{Alt+A}").click("salcref").keys("S4{Enter}{F3}");
    EXPECT_EQ(clerk.text("caseno"), "K6");
}

TEST_F(Selling, ScansReadCompositeCodesAndLots) {
    settings.set(setting::salesPriceRule, 2);
    settings.set(setting::scanLotNumbers, true);
    firm.add(bgoods::table,
             {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::lotno, "L7"}, {bgoods::quantity, 5}});
    // G1 makes a line of 1. L7 is a lot of G1, and scanning it twice makes one more line, of 2. X
    // is neither goods nor lot and adds nothing.
    start().keys("{Alt+B}G1{Enter}L7{Enter}L7{Enter}").expect("無此貨品,請重新輸入").keys("X{Enter}");
    settings.set(setting::compositeBarcodes, true);
    // Positions count from 1: in G20033 the code is characters 1 to 2, G2, and the price
    // characters 3 to 6, 0033, so 33. The price in the barcode goes before the one the price rule
    // would find.
    for (const auto& [position, value] : {std::pair(&setting::compositeCodeStart, 1),
                                          {&setting::compositeCodeLength, 2},
                                          {&setting::compositePriceStart, 3},
                                          {&setting::compositePriceLength, 4}})
        settings.set(*position, value);
    clerk.keys("G20033{Enter}{Alt+N}4{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(90, 90, 33));
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(1, 2, 4));
}

TEST_F(Selling, OnlyTheLotsOfTheSlipsWarehouseAreOffered) {
    // Names each lot after its warehouse, so that a lot from elsewhere would show itself in the
    // list. The empty condition updates all rows.
    transacted(store, [&] { store.update(bgoods::table, {{bgoods::lotno, bgoods::stno}}, {}); });
    start().keys("G1{Right}{Shift+F2}").click("lotno").keys("{F2}");
    EXPECT_THAT(clerk.column("lotno"), ElementsAre("W1"));
}

TEST_F(Selling, ImportsKeepWhatTheFileLacksAndRemoveOnlyTheFileThatWasSaved) {
    // Each call gives a field, its first column counted from 1, and its width: the remark in 1 to
    // 4, the goods in 5 to 7, the quantity in 8 to 10. 急件 fills four columns, as each Chinese
    // character counts for two.
    importFrom(4, 1, 4), importFrom(1, 5, 3), importFrom(2, 8, 3);
    // The setting ends in a backslash, yet must lead to the folder made below.
    settings.set(setting::salesImportFolder, "in\\");
    const QDir folder(firm.folder.filePath("in"));
    folder.mkpath(".");
    writeFile("in/a.txt", "急件G1   2\r\n    G2   5");
    writeFile("in/b.txt", "    G1   1\r\n    G2  1x\r\n");

    start().click("Txt轉入").photograph().expect("第 2 行的數字不正確: 1x").keys("{Down}{Enter}");
    // This import is read in but its slip is abandoned, so a.txt must survive, also when the next,
    // typed slip is saved.
    clerk.click("Txt轉入").keys("{Enter}").expect("是否放棄", Answer::yes).keys("{F4}");
    clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}G1{Enter}1{Enter}");
    saveNew().expect("確定刪除", Answer::yes).keys("{Alt+D}");
    EXPECT_TRUE(folder.exists("a.txt"));

    clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}").click("Txt轉入").keys("{Enter}");
    saveNew();
    EXPECT_THAT(folder.entryList(QDir::Files), ElementsAre("b.txt"));
    // Customer, warehouse and amount run together: C1, W1 and 300. The first two were typed, and
    // the file has no columns for them.
    EXPECT_EQ(slip()[outp::ctmno] + slip()[outp::stno] + slip()[outp::amount].toString(), "C1W1300");
    EXPECT_EQ(store.value(opitem::rem, from(opitem::table)), "急件");
}

TEST_F(Selling, AnImportChecksTheWarehouseRoundsPricesAndDropsATypedTax) {
    settings.set(setting::taxIsTyped, true);
    settings.set(setting::salesImportFolder, ".");
    importFrom(1, 1, 2), importFrom(2, 3, 5), importFrom(3, 8, 6), importFrom(5, 14, 2);
    // The price 1.005 is rounded to 1.01 before it is multiplied: 1000 pieces make 1010, not 1005.
    // As a binary fraction 1.005 lies just below the half and would round to 1.00, so the rounding
    // has to be decimal.
    writeFile("a.txt", "G1 1000 1.005W9");
    writeFile("b.txt", "G1 1000 1.005W2");
    start().fill("tax", "7").click("Txt轉入").expect("第 1 行的庫別不存在: W9").keys("{Enter}");
    clerk.click("Txt轉入").keys("{Down}{Enter}");
    saveNew();
    // The tax is 5% of 1010, 50.5 rounded up to 51; the 7 typed before the import is gone.
    EXPECT_THAT(figures({outp::amount, outp::tax}), ElementsAre(1010, 51));
}

TEST_F(Selling, ABadImportFileNamesItsLineAndLeavesTheSlipAsItWas) {
    importFrom(1, 1, 2), importFrom(2, 3, 5);
    writeFile("goods.txt", "G1    1\r\nG9    1\r\n");
    writeFile("number.txt", "G1    1\r\nG2  1,5");
    QFile wide(firm.folder.filePath("wide.txt"));
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    // UTF-16 with its byte order mark: seven characters of two bytes each make the 14. The byte FF
    // occurs in neither UTF-8 nor Big5.
    wide.write(QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(u"G1    1"), 14));
    wide.close();

    start().keys("G2{Enter}3{Enter}{Enter}");
    for (const auto& [file, complaint] : {std::pair("goods.txt", "第 2 行的貨品不存在: G9"),
                                          {"number.txt", "第 2 行的數字不正確: 1,5"},
                                          {"wide.txt", "第 1 行不是 UTF-8 或 Big5 編碼的文字"}}) {
        firm.prompter.expectFile(firm.folder.filePath(file));
        clerk.expect(complaint).click("Txt匯入");
        // The typed line and the blank one after it are all there is. The first line of goods.txt
        // and of number.txt is good, but nothing is taken from a file that fails further on.
        EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2", "")) << file;
    }
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(3));
}

TEST_F(Selling, AnExportInvoiceFillsTheSlipAndLeavesOrdersAlone) {
    settings.set(setting::showExportInvoice, true);
    settings.set(setting::exportTradeFolder, ".");
    WorkTable invoices({outp::invono, salc::datadate, outp::ctmno, outp::curtype, outp::exrate});
    invoices.append().set(outp::invono, "IV1").set(outp::ctmno, "C1").set(outp::curtype, "USD").set(outp::exrate, 30);
    WorkTable lines({outp::invono, opitem::line_no, opitem::goodno, opitem::shipdate, opitem::salcno, opitem::tradeqty,
                     opitem::saleprice});
    // 4 at 5 make 20 in USD, which at the rate of 30 is 600 in the firm's own money; with 5% tax
    // that is 630, the credit used.
    lines.append(invoices[0])
        .set(opitem::line_no, 5)
        .set(opitem::goodno, "G2")
        .set(opitem::salcno, "S1")
        .set(opitem::tradeqty, 4)
        .set(opitem::saleprice, 5);
    dbf::write(firm.folder.filePath("INVOICE.DBF"), invoices);
    dbf::write(firm.folder.filePath("iitem.dbf"), lines);

    clerk.open("output").keys("{Alt+A}").click("invono").keys("{F2}{Enter}").click("copyinvoice");
    clerk.fill("stno", "W1");
    saveNew();
    EXPECT_THAT(figures({outp::amount, outp::oamount}), ElementsAre(20, 600));
    EXPECT_THAT((std::vector{creditUsedBy("C1"), shipped()}), ElementsAre(630, 4));
}

} // namespace
} // namespace qnvex
