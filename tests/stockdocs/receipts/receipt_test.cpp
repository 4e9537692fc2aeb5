/*
 * Drives the stock receipt form through a scripted clerk, and in two tests calls the save routine
 * directly, then compares what the store holds with quantities worked out by hand. The fixture
 * seeds a small firm, and its helpers read the stock of goods at three depths: the goods as a
 * whole, one warehouse, and one lot in one warehouse. A test scripts the answer to a question
 * before the key that raises it, because the prompt comes while that key is being handled. Tests
 * of the form go on from the receipt left on the screen by the step before, so their steps cannot
 * be reordered. The last test leaves the fixture aside and mixes receipts with other stock
 * documents at random.
 */
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinstock.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/stock.h"
#include "stockdocs/forms.h"
#include "stockdocs/receipts/receipt_form.h"
#include "support/carried_by_hand.h"
#include "support/files.h"
#include "support/random_documents.h"
#include "support/report_clerk.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

// The base takes both registration functions because the receipt is a form of this module built on
// the trade module's document form.
struct Receipts : ClerkAt<&trade::registerForms, &registerForms> {
    Receipts() {
        // The decimals decide the texts compared below: a quantity reads "10" and a cost "7.50".
        settings.set(setting::quantityDecimals, 0);
        settings.set(setting::priceDecimals, 2);
        settings.set(setting::amountDecimals, 0);
        for (const char* warehouse : {"A", "B", "W"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, QString("倉") + warehouse}});
        // G1 starts with an over-purchase stock of 2 and no quantity, so the two counters stay 2
        // apart in the checks and cannot be mistaken for each other. Its cost of 7.5 and G2's of 3
        // show whose cost a line took.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "螺絲"},
                                {goods::unit, "支"},
                                {goods::gbarcode, "4710001"},
                                {goods::cost, 7.5_d},
                                {goods::mpqty, 2}});
        // G2 has no barcode, so a scan has to find it by its goods number.
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}, {goods::cost, 3}});
    }

    Decimal ofGoods(const Column<Decimal>& counter, const QString& goods = "G1") {
        return store.value(counter, from(goods::table).where(goods::goodno == goods));
    }
    // The lot is part of the key: with none given, this reads the stock kept without a lot, not
    // the sum over the lots of the warehouse.
    Decimal held(const QString& warehouse, const QString& lot = {}, const QString& goods = "G1") {
        return store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::goodno == goods && bgoods::stno == warehouse && bgoods::lotno == lot));
    }
    Decimal inWarehouse(const QString& warehouse, const QString& goods = "G1") {
        return store.value(dgoods::quantity,
                           from(dgoods::table).where(dgoods::goodno == goods && dgoods::stno == warehouse));
    }
    /// Total, over-purchase stock, warehouses A and B, lot L1 at A and at B.
    std::vector<Decimal> stockOfG1() {
        // The order matters, since the tests compare by position: after 10 of G1 go into lot L1 at
        // A, it reads 10, 12, 10, 0, 10, 0.
        return {ofGoods(goods::quantity), ofGoods(goods::mpqty), inWarehouse("A"),
                inWarehouse("B"),         held("A", "L1"),       held("B", "L1")};
    }

    // Answering no leaves the saved receipt on the form, which lets a test edit or delete it with
    // the next key.
    void saveIt() { clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    /// Issue M1 of department D1: 5 of G1 from lot L7 of A at 9, which make 1 of G2 for B.
    void issueM1() {
        firm.add(smop::table, {{smop::smopno, "M1"}, {smop::deptno, "D1"}, {smop::rem, "領料備註"}});
        // The cost of 9 differs from G1's own 7.5, so a test can tell whether a receipt took the
        // issue's cost or the goods' cost.
        firm.add(smpitemp::table, {{smpitemp::smopno, "M1"},
                                   {smpitemp::line_no, 1},
                                   {smpitemp::goodno, "G1"},
                                   {smpitemp::tradeqty, 5},
                                   {smpitemp::stno, "A"},
                                   {smpitemp::lotno, "L7"},
                                   {smpitemp::cost, 9},
                                   {smpitemp::rem1, "材料"}});
        // The product line carries no cost and has its own remark, which tells it apart from the
        // material line when one of the two is brought in.
        firm.add(smpitemg::table, {{smpitemg::smopno, "M1"},
                                   {smpitemg::line_no, 1},
                                   {smpitemg::goodno, "G2"},
                                   {smpitemg::tradeqty, 1},
                                   {smpitemg::stno, "B"},
                                   {smpitemg::rem1, "成品"}});
    }

    /// A receipt of 10 of G1 into lot L1 at A, scanned by its lot, at a cost of 4.5.
    void receiveLot() {
        // With this setting a scanned code is read as a lot number. L1 is not in stock yet, so its
        // line comes without goods, and G1 has to be typed into it afterwards.
        settings.set(setting::scanLotNumbers, true);
        clerk.open("instock").keys("{Alt+A}").click("getbarcode").fill("barcode", "L1").click("endscan");
        EXPECT_EQ(clerk.cursor(), "deptno");
        clerk.keys("{F6}");
        clerk.clickCell(0, "goodno").fill("goodno", "G1");
        // Entering the goods brings in their cost, which is then overtyped with 4.5 to give the
        // lot a price of its own.
        EXPECT_EQ(clerk.cell(0, "cost"), "7.50");
        clerk.clickCell(0, "tradeqty").fill("tradeqty", "10").clickCell(0, "stno").fill("stno", "A");
        clerk.clickCell(0, "cost").fill("cost", "4.5");
        // Passing the goods again keeps the typed cost.
        clerk.clickCell(0, "goodno").keys("{Enter}");
        EXPECT_EQ(clerk.cell(0, "cost"), "4.50");
        clerk.photograph("instock");
        saveIt();
    }
};

TEST_F(Receipts, ALotReceivedRaisesEveryLevelAndTheOverPurchaseStockAtItsOwnCostAndAnEditAndADeleteGiveItBack) {
    receiveLot();
    // The over-purchase stock goes from 2 to 12, rising by the same 10 as the total.
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 12, 10, 0, 10, 0));
    // Receiving at 4.5 leaves the goods' own cost at 7.5; the price paid is kept on the lot and on
    // the receipt line.
    EXPECT_EQ(ofGoods(goods::cost), 7.5_d);
    // No lot was seeded in this test, so the first row can only be the one that the receipt made.
    const Row lot = *store.first(from(bgoods::table));
    EXPECT_EQ(lot[bgoods::inprice], 4.5_d);
    EXPECT_EQ(lot[bgoods::lastin], firm.session.today());
    const Row line = *store.first(from(insitem::table));
    EXPECT_EQ(line[insitem::line_no], 1);
    EXPECT_EQ(line[insitem::cost], 4.5_d);
    EXPECT_EQ(line[insitem::datadate], firm.session.today());

    // Another warehouse and quantity take the goods out of the first and into the second.
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").fill("tradeqty", "4").clickCell(0, "stno").fill("stno", "B");
    // Saving an edit is not followed by the question whether to go on, so no answer is scripted
    // here as saveIt does.
    clerk.keys("{F3}");
    // The edit takes back the old 10 from A and adds the new 4 to B: the total is 10 - 10 + 4 = 4
    // and the over-purchase stock 12 - 10 + 4 = 6. Lot L1 moves along with the warehouse.
    EXPECT_THAT(stockOfG1(), ElementsAre(4, 6, 0, 4, 0, 4));
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // The delete takes back the 4 of the edited receipt, not the 10 first saved, and leaves the 2
    // that the goods started with.
    EXPECT_THAT(stockOfG1(), ElementsAre(0, 2, 0, 0, 0, 0));
    EXPECT_FALSE(store.any(from(insitem::table)));
    EXPECT_FALSE(store.any(from(instock::table)));
}

TEST_F(Receipts, ALotTypedInItsDetailsKeepsItsDatesAndLotsOfEveryWarehouseAndATerminalsFileComeIn) {
    const Date made{2024, 1, 10}, expires{2025, 6, 30};
    // The two lots lie in different warehouses and belong to different goods, so a list limited to
    // one warehouse or one goods would miss one of them.
    firm.add(bgoods::table,
             {{bgoods::lotno, "L1"}, {bgoods::goodno, "G1"}, {bgoods::stno, "A"}, {bgoods::quantity, 5}});
    firm.add(bgoods::table,
             {{bgoods::lotno, "L2"}, {bgoods::goodno, "G2"}, {bgoods::stno, "B"}, {bgoods::quantity, 3}});
    clerk.open("instock").keys("{Alt+A}{F6}").fill("goodno", "G1").fill("tradeqty", "2").fill("stno", "A");
    // A right click on the goods name opens the details of that line, where the lot and its dates
    // are typed.
    clerk.clickCell(0, "goodname", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "insitemrem");
    clerk.fill("lotno", "L9")
        .fill("makedate", firm.session.format(made))
        .fill("limitdate", firm.session.format(expires));
    // This F3 closes the details and hands them to the line; the receipt itself is stored by the
    // saveIt that follows.
    clerk.photograph("insitemrem").keys("{F3}");
    saveIt();
    const Row lot = *store.first(from(bgoods::table).where(bgoods::lotno == "L9"));
    EXPECT_EQ(lot[bgoods::stno], "A");
    EXPECT_EQ(lot[bgoods::quantity], 2);
    EXPECT_EQ(lot[bgoods::makedate], made);
    EXPECT_EQ(lot[bgoods::limitdate], expires);

    // The file goes into the firm's folder because the form is given the bare name scans.csv
    // below. Its first row holds the column titles: goods, quantity, lot, warehouse.
    putFile(firm.folder.filePath("scans.csv"), "貨品代號,數量,批號,庫別\nG2,4,L5,B\n");
    clerk.keys("{Alt+A}").click("smplotadd").keys("{Alt+L}{Alt+A}").photograph("smplotadd").keys("{F3}");
    clerk.click("chkinstin").fill("path", "scans.csv").keys("{F3}");
    // Each line: goods, lot, warehouse, quantity, cost.
    QStringList lines;
    // L9 is among the lots because the receipt just saved put 2 of it in stock. The lots come in
    // with their whole stock as the quantity, and the line from the file is added to them without
    // replacing them. The costs are those of the goods, 7.50 and 3.00.
    for (const Row& line : dynamic_cast<trade::DocumentForm&>(clerk.form()).items)
        lines << QStringList{line[insitem::goodno], line[insitem::lotno], line[insitem::stno],
                             line[insitem::tradeqty].toFixed(0), line[insitem::cost].toFixed(2)}
                     .join(" ");
    EXPECT_THAT(lines, ElementsAre("G1 L1 A 5 7.50", "G1 L9 A 2 7.50", "G2 L2 B 3 3.00", "G2 L5 B 4 3.00"));
    saveIt();
    // The lots were received again in the quantity they already had, so they double: L2 goes from
    // 3 to 6 and L1 from 5 to 10. L5 was new and holds the 4 from the file.
    EXPECT_EQ(held("B", "L2", "G2"), 6);
    EXPECT_EQ(held("B", "L5", "G2"), 4);
    EXPECT_EQ(held("A", "L1"), 10);
}

TEST_F(Receipts, TheClosingDateRefusesSaveEditAndDelete) {
    receiveLot();
    // Set after the receipt is saved, or that save would be refused too. The closing date itself
    // counts as closed, so a receipt dated today is already caught.
    settings.set(setting::closingDate, firm.session.today());
    const QString closed = firm.session.format(firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    EXPECT_FALSE(clerk.form().isEditing());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    // A new receipt can still be started and filled in; the date is checked when it is saved.
    clerk.keys("{Alt+A}{F6}").fill("goodno", "G2").fill("tradeqty", "3");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法存檔").arg(closed)).keys("{F3}");
    // The refused save keeps the form in editing with what was typed, so leaving it takes the
    // question about giving up.
    EXPECT_TRUE(clerk.form().isEditing());
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 12, 10, 0, 10, 0));
    EXPECT_EQ(ofGoods(goods::quantity, "G2"), 0);
}

TEST_F(Receipts, KeepEveryLineThatHasGoodsAndQuantityNumberedAndTheHeadersSupplier) {
    const auto line = [](const QString& goods, Decimal quantity, Decimal number) {
        return Row(insitem::table)
            .set(insitem::goodno, goods)
            .set(insitem::tradeqty, quantity)
            .set(insitem::line_no, number)
            .set(insitem::supno, "S9")
            .set(insitem::stno, "W");
    };
    // Of the four lines, the second has no quantity and the third no goods, so both are dropped.
    // The first keeps its number 3, and the last, which has number 0, gets the one after the
    // highest, 4.
    const trade::Document typed{Row(instock::table).set(instock::datadate, firm.session.today()),
                                {line("G1", 2, 3), line("G2", 0, 1), line("", 5, 2), line("G2", 4, 0)}};
    trade::Document withSupplier = typed;
    withSupplier.header.set(instock::supno, "S1");
    // The same lines are saved twice: without a supplier in the header they keep their own S9, and
    // with S1 in the header they take S1.
    for (const auto& [document, suppliers] :
         {std::pair{typed, QStringList{"S9", "S9"}}, std::pair{withSupplier, QStringList{"S1", "S1"}}}) {
        // The typed document has no number, so the lines are looked up by the number in the
        // document that the save returns.
        const trade::Document saved = trade::save(firm.session, stockReceipt(), document);
        QStringList numbers, savedSuppliers;
        for (const Row& kept : store.fetch(from(insitem::table)
                                               .where(insitem::itradeno == saved.header[instock::itradeno])
                                               .orderBy({insitem::line_no}))) {
            numbers << kept[insitem::goodno] + "@" + kept[insitem::line_no].toFixed(0);
            savedSuppliers << kept[insitem::supno];
        }
        EXPECT_THAT(numbers, ElementsAre("G1@3", "G2@4"));
        EXPECT_EQ(savedSuppliers, suppliers);
    }
    // Both receipts brought in 4 of G2, and the line with quantity 0 added nothing: 4 + 4 = 8.
    EXPECT_EQ(inWarehouse("W", "G2"), 8);
    EXPECT_EQ(held("W", "", "G2"), 8);
}

TEST_F(Receipts, AreNumberedAsTheSettingSaysPastTheHighestStoredNumber) {
    settings.set(setting::stockReceiptHead, "R");
    settings.set(setting::dateStyle, 1);
    const Date day{2024, 3, 5};
    // Saves a receipt of 1 of G2 and returns the number it was given. The settings are changed
    // between calls, so a change must count from the next save on.
    const auto received = [&] {
        const Row line =
            Row(insitem::table).set(insitem::goodno, "G2").set(insitem::stno, "W").set(insitem::tradeqty, 1);
        return trade::save(firm.session, stockReceipt(), {Row(instock::table).set(instock::datadate, day), {line}})
            .header[instock::itradeno];
    };
    // Put in the table directly, not through a save, so the next number can only come from looking
    // at the stored receipts.
    firm.add(instock::table, {{instock::itradeno, "R00007"}});
    settings.set(setting::stockReceiptNumbering, 0);
    EXPECT_EQ(received(), "R00008");
    EXPECT_EQ(received(), "R00009");
    settings.set(setting::stockReceiptNumbering, 2);
    // This way leaves out the head: the date 20240305 is followed by a two-digit count, which
    // starts at 01 and does not go on from R00009.
    EXPECT_EQ(received(), "2024030501");
    settings.set(setting::stockReceiptNumbering, 3);
    // The head is followed by the year and month, 2403, and a four-digit count that starts at
    // 0001.
    EXPECT_EQ(received(), "R24030001");
}

TEST_F(Receipts, TheLinesOfAMaterialIssueComeInTheWayChosen) {
    issueM1();
    clerk.open("instock").keys("{Alt+A}").fill("smopno", "M1");
    // Each way: goods, warehouse, lot, cost, remark.
    const std::vector<std::pair<QString, QStringList>> ways{
        {"", {"G1", "A", "", "7.50", "材料"}},
        {"2", {"G2", "", "", "3.00", "成品"}},
        {"3", {"G1", "A", "L7", "9.00", ""}},
    };
    for (const auto& [keys, expected] : ways) {
        // The first pass starts from an empty receipt, so the question about replacing its lines
        // comes from the second pass on.
        if (trade::hasGoods(dynamic_cast<trade::DocumentForm&>(clerk.form()).items[0]))
            clerk.expect("此入庫單已有資料,是否刪除重新抓入", Answer::yes);
        clerk.click("getsmop").photograph("getsmop").keys(keys + "{F3}");
        EXPECT_EQ(clerk.text("deptno"), "D1");
        EXPECT_EQ(clerk.text("remark"), "領料備註");
        const auto& lines = dynamic_cast<trade::DocumentForm&>(clerk.form()).items;
        // The same count in all three passes shows that the lines brought in replace those of the
        // pass before instead of piling up.
        EXPECT_EQ(lines.size(), 21);
        EXPECT_EQ(clerk.cursor(), "smopno");
        EXPECT_EQ(QStringList({lines[0][insitem::goodno], lines[0][insitem::stno], lines[0][insitem::lotno],
                               lines[0][insitem::cost].toFixed(2), lines[0][insitem::grem]}),
                  expected)
            << keys.toStdString();
    }
    // The question is raised by F3, not by opening the window. Answered no, it leaves the lines of
    // way 3 as they were, which lot L7 proves.
    clerk.expect("此入庫單已有資料,是否刪除重新抓入", Answer::no).click("getsmop").keys("{F3}");
    EXPECT_EQ(dynamic_cast<trade::DocumentForm&>(clerk.form()).items[0][insitem::lotno], "L7");
    // Leaving with Esc never reaches the question, so no answer is scripted although the receipt
    // has goods.
    clerk.click("getsmop").keys("{Esc}");
    saveIt();
    // The 5 issued come back into the lot they were taken from, and the saved line names the
    // issue.
    EXPECT_EQ(held("A", "L7"), 5);
    EXPECT_EQ(store.value(insitem::smopno, from(insitem::table)), "M1");
}

// A material that the bill of materials exploded carries no cost of its own: brought back with all that it carries, it
// comes in at the goods' cost, not at nothing.
TEST_F(Receipts, AnIssuedMaterialWithoutACostComesBackAtTheGoodsCost) {
    firm.add(smop::table, {{smop::smopno, "M1"}});
    firm.add(smpitemp::table, {{smpitemp::smopno, "M1"},
                               {smpitemp::line_no, 1},
                               {smpitemp::goodno, "G2"},
                               {smpitemp::tradeqty, 2},
                               {smpitemp::stno, "A"}});
    // Way 3 would take the cost from the issue line; as that line has none, the goods' cost of 3
    // stands in.
    clerk.open("instock").keys("{Alt+A}").fill("smopno", "M1").click("getsmop").keys("3{F3}");
    EXPECT_EQ(dynamic_cast<trade::DocumentForm&>(clerk.form()).items[0][insitem::cost].toFixed(2), "3.00");
}

// The carry-forward moved the issue: the receipt of what comes back of it names it and brings its lines in all the
// same.
TEST_F(Receipts, AMaterialIssueCarriedForwardComesInAsALiveOneDoes) {
    issueM1();
    // The header, the materials and the products are moved together, so both the department and
    // the lines checked below have to be found among the carried-forward rows.
    carryByHand(store, {&smop::table, &smpitemp::table, &smpitemg::table}, smop::smopno, "M1");
    clerk.open("instock").keys("{Alt+A}").fill("smopno", "M1").click("getsmop").keys("3{F3}");
    EXPECT_EQ(clerk.text("deptno"), "D1");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    saveIt();
    EXPECT_EQ(held("A", "L7"), 5);
    EXPECT_EQ(store.value(insitem::smopno, from(insitem::table)), "M1");
}

TEST_F(Receipts, ScansRaiseTheLineOfTheirGoodsAndAnUnknownCodeIsSaid) {
    clerk.open("instock").keys("{Alt+A}").click("getbarcode");
    // G1 is scanned once by its barcode and once by its goods number; both find the same line and
    // raise it to 2.
    clerk.fill("barcode", "4710001").fill("barcode", "G1").fill("barcode", "G2");
    // The refused code adds no line, as the columns checked next show.
    clerk.expect("無此貨品代號,請檢查").fill("barcode", "X1");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2", "1"));
    EXPECT_EQ(clerk.cell(1, "cost"), "3.00");
    // The correction applies to the line scanned last, G2, and sets its quantity: 1 becomes 6, not
    // 7.
    clerk.click("correctscan").fill("scannedqty", "6").click("endscan");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2", "6"));
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");

    // By lot: a lot in stock names its goods and warehouse, and one that is not waits for its goods.
    settings.set(setting::scanLotNumbers, true);
    // The lot has no quantity here; being on record is enough for a scan to find its goods and
    // warehouse.
    firm.add(bgoods::table, {{bgoods::lotno, "L1"}, {bgoods::goodno, "G2"}, {bgoods::stno, "B"}});
    // L8 is unknown, yet its second scan finds the line it opened, even with L1 scanned in
    // between: 2 on the line without goods, 1 on that of L1.
    clerk.keys("{Alt+A}").click("getbarcode").fill("barcode", "L8").fill("barcode", "L1").fill("barcode", "L8");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("", "G2"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2", "1"));
    EXPECT_EQ(clerk.cell(1, "stno"), "B");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Receipts, AreFoundByNumberOrDatesAmongThoseCarriedForwardTooListedAndPrinted) {
    const Date today = firm.session.today();
    // R1 is given no lines on purpose: it can be found and opened, but there is nothing to print
    // for it.
    firm.add(instock::table, {{instock::itradeno, "R1"}, {instock::datadate, today}, {instock::remark, "一"}});
    firm.add(instock::table, {{instock::itradeno, "R2"}, {instock::datadate, today}});
    firm.add(insitem::table, {{insitem::itradeno, "R2"},
                              {insitem::line_no, 1},
                              {insitem::goodno, "G1"},
                              {insitem::tradeqty, 4},
                              {insitem::cost, 2.5_d},
                              {insitem::stno, "A"},
                              {insitem::lotno, "L1"}});
    firm.add(hinstock::table, {{hinstock::itradeno, "H1"}, {hinstock::datadate, today}});

    // With no condition filled in, the search finds the receipts of both tables, and the star
    // marks the one carried forward.
    clerk.ask("instsfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("itradeno"), ElementsAre("R1", "R2", "H1"));
    EXPECT_THAT(clerk.column("marked"), ElementsAre("", "", "*"));
    clerk.photograph("lookinst1").keys("{Esc}");
    clerk.ask("instsfmt").fill("itradeno", "H1").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "H1");
    // The number is checked as soon as it is entered, so the message comes before any F3, and
    // leaving afterwards gives no answer.
    clerk.ask("instsfmt").expect("此編號不存在檔內").fill("itradeno", "X9");
    clerk.keys("{Esc}");
    EXPECT_FALSE(clerk.answer());

    clerk.open("seekinst", {.key = "R2"});
    EXPECT_THAT(clerk.column("itradeno"), ElementsAre("R2"));
    clerk.keys("{Esc}");

    // Browsing from the receipt form lists the live receipts, without H1, unlike the search above.
    clerk.open("instock").keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "lookinstbrs");
    EXPECT_THAT(clerk.column("itradeno"), ElementsAre("R1", "R2"));
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("itradeno"), "R2");
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pinstock");
    clerk.keys("{Alt+V}");
    // Stops the test here if nothing was printed, since the next line reads the first output.
    ASSERT_EQ(firm.outputs.size(), 1u);
    const RecordedOutput& output = firm.outputs[0];
    EXPECT_EQ(output.report.layout, "rpinstock");
    // The report shows the cost of the line in its sale price column, and the amount is 4 x 2.5 =
    // 10.
    EXPECT_EQ(output.report.rows[0][insitem::saleprice], 2.5_d);
    EXPECT_EQ(output.report.variables.at("nAmount").toDecimal(), 10);
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        output.savePng(folder + "/rpinstock.png");
    clerk.keys("{Esc}");
    clerk.ask("pinstock", {.key = "R1"}).expect("無資料").keys("{Alt+V}{Esc}");
    // The count is still 1, so the receipt without lines sent nothing out.
    EXPECT_EQ(firm.outputs.size(), 1u);

    // Found only among those carried forward, it is shown in their viewer.
    clerk.keys("{Alt+R}").fill("itradeno", "H1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "hinstock");
    EXPECT_EQ(clerk.text("itradeno"), "H1");
    EXPECT_FALSE(clerk.canUse("newbtn"));
}

TEST_F(Receipts, ThePrintMayBeAdjustedOnlyByAUserWhoMayAdjustTheReceipt) {
    firm.add(instock::table, {{instock::itradeno, "R1"}});
    // The receipt is opened anew with the rights of each pass, and the button of the print form
    // has to follow them.
    for (const bool adjusts : {true, false}) {
        clerk.open("instock", {}, adjusts ? Rights() : Rights().without(Right::adjust)).keys("{Alt+P}");
        EXPECT_EQ(clerk.formName(), "pinstock");
        EXPECT_EQ(clerk.canUse("prgsetbtn"), adjusts);
        clerk.keys("{Esc}{Alt+C}");
    }
}

TEST(ReceiptRun, StockFollowsReceiptsBesideTransfersAndIssuesAndTheReTotalChangesNothing) {
    TestFirm firm;
    // Transfers and material issues move stock as well, so the run exercises receipts against
    // quantities that other documents change in between.
    trade::RandomDocuments(firm, {stockReceipt(), trade::kinds::transfer(), trade::kinds::materialIssue()}).run(400);
}

} // namespace
} // namespace qnvex::stockdocs
