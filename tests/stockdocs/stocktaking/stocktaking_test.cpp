/*
 * Drives the stocktaking form key by key, as a clerk would, and then reads the store to see what a
 * saved count did to the stock. Quantities lie at three levels, the goods' total, the warehouse
 * and the lot, and a count posts the difference between its counted and its book quantity to them.
 * Every test gets a fresh firm from the Stocktaking fixture, and the expected numbers build on its
 * start figures. CountedLots adds another lot and saves slips without the form, to show how counts
 * and books are kept lot by lot. Prompts and refusals are announced with expect before the keys
 * that bring them up.
 */
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/stock.h"
#include "stockdocs/forms.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/recorded_output.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

/// G1 is kept without lots, in warehouse A; G2 has lot L1 in A besides its pieces without a lot.
struct Stocktaking : testing::Test {
    Stocktaking() {
        settings.set(setting::quantityDecimals, 0);
        settings.set(setting::priceDecimals, 2);
        for (const char* warehouse : {"A", "B"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, QString("倉") + warehouse}});
        // G1 has a cost of 4 and a scost of 3, so the cost on a line tells which of the two was
        // taken; G2 below is given a cost alone. The barcode 4711 stands for G1 in the scans and
        // in the terminal's file.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "螺絲"},
                                {goods::cost, 4},
                                {goods::scost, 3},
                                {goods::gbarcode, "4711"},
                                {goods::quantity, 10}});
        firm.add(goods::table,
                 {{goods::goodno, "G2"}, {goods::goodname, "墊片"}, {goods::cost, 2}, {goods::quantity, 8}});
        // Neither item gets a row for warehouse B here, so a book taken there is 0 unless a test
        // adds stock.
        firm.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 10}});
        firm.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "G2"}, {dgoods::quantity, 8}});
        // These rows go straight into the tables and nothing adds them up, so the lots have to
        // come to what dgoods and goods hold: for G2 that is 3 without a lot and 5 in L1, together
        // 8.
        for (const auto& [lot, goods, warehouse, quantity] :
             {std::tuple{"", "G1", "A", 10}, {"", "G1", "B", 0}, {"", "G2", "A", 3}, {"L1", "G2", "A", 5}})
            firm.add(bgoods::table, {{bgoods::lotno, lot},
                                     {bgoods::goodno, goods},
                                     {bgoods::stno, warehouse},
                                     {bgoods::quantity, quantity}});
    }

    /// The goods' total, its stock in the warehouse and in the lot.
    std::vector<Decimal> stockOf(const char* goods, const char* warehouse = "A", const char* lot = "") {
        // The three figures are read from three tables and not derived from one another, so a
        // posting that misses a level shows in the result. The default lot is the blank one, not
        // the sum of the lots: at the start G2 gives 8, 8, 3.
        return {store.value(goods::quantity, from(goods::table).where(goods::goodno == goods)),
                store.value(dgoods::quantity,
                            from(dgoods::table).where(dgoods::goodno == goods && dgoods::stno == warehouse)),
                store.value(bgoods::quantity,
                            from(bgoods::table)
                                .where(bgoods::goodno == goods && bgoods::stno == warehouse && bgoods::lotno == lot))};
    }

    // The firm has to stay the first member: settings and store are references into it and the
    // clerk is built on it, and members are initialized in the order of their declaration.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    stockdocs::registerForms(forms);
                }};
};

TEST_F(Stocktaking, ACountPostsItsDifferenceAtThreeLevelsAndALotLineCountsItsLot) {
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").keys("{F6}");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    clerk.keys("G1{Enter}A{Enter}");
    // The count starts out equal to the book, so a line that is passed without typing a count has
    // a difference of 0.
    EXPECT_EQ(clerk.cell(0, "baseqty"), "10");
    EXPECT_EQ(clerk.cell(0, "factqty"), "10");
    // Enter passes the book, which is read and not typed.
    EXPECT_EQ(clerk.cursor(), "factqty@0");
    // The difference is the count less the book, 7 - 10 = -3, and so has the sign of the movement
    // that saving posts.
    clerk.keys("7{Enter}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "-3");
    // The standard cost, as setting 1:328 is by default.
    EXPECT_EQ(clerk.cell(0, "cost"), "3.00");
    // G1 has one lot in A, so Enter passes the lot cell.
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    // The lot's own stock is the book of a lot line, not the warehouse's.
    clerk.keys("G2{Enter}A{Enter}");
    EXPECT_EQ(clerk.cell(1, "baseqty"), "8");
    // While no lot is named the line is booked at the warehouse's 8. G2 has two lots in A, so
    // Enter stops in the lot cell this time; L1 brings the book down to 5, and the untouched count
    // goes with it.
    clerk.keys("{Enter}{Enter}L1{Enter}");
    EXPECT_EQ(clerk.cell(1, "baseqty"), "5");
    EXPECT_EQ(clerk.cell(1, "factqty"), "5");
    clerk.clickCell(1, "factqty").keys("6{Enter}").photograph("chkstock");
    // Answering no to the question whether to go on leaves the saved slip in the form, and the
    // edit and the delete below work on it.
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row header = *store.first(from(sgoods::table));
    EXPECT_EQ(header[sgoods::tradeno], "H00001");
    // G1 loses 3 at each level. The lot line adds 6 - 5 = 1 to L1, which lifts G2 from 8 to 9 in
    // total and in the warehouse, while its blank lot stays at 3.
    EXPECT_THAT(stockOf("G1"), ElementsAre(7, 7, 7));
    EXPECT_THAT(stockOf("G2", "A", "L1"), ElementsAre(9, 9, 6));
    EXPECT_THAT(stockOf("G2"), ElementsAre(9, 9, 3));

    // An edit takes back what the slip posted before; the book quantity stays what it was when the line was made.
    transacted(store, [&] { store.update(bgoods::table, {{bgoods::quantity, 6}}, bgoods::lotno == "L1"); });
    // The old difference of -3 is taken back first, 7 + 3 = 10, and then 9 - 10 = -1 is posted,
    // which leaves 9. Posting -1 on top of the earlier count would leave 6.
    clerk.keys("{Alt+E}{F6}").clickCell(0, "factqty").keys("9{Enter}{F3}");
    EXPECT_THAT(stockOf("G1"), ElementsAre(9, 9, 9));
    EXPECT_EQ(store.value(sgitem::baseqty, from(sgitem::table).where(sgitem::lotno == "L1")), 5);

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(sgoods::table)));
    // The delete undoes the differences as last saved, -1 for G1 and +1 for L1, which brings both
    // back to the figures of the fixture.
    EXPECT_THAT(stockOf("G1"), ElementsAre(10, 10, 10));
    EXPECT_THAT(stockOf("G2", "A", "L1"), ElementsAre(8, 8, 5));
}

TEST_F(Stocktaking, PassingTheWarehouseAgainRetakesTheBookAndMovesOnlyAnUntouchedCount) {
    // Only the warehouse gets these 4 pieces, while the blank lot in B stays at 0. The line names
    // no lot, so its book is expected to be the warehouse's 4.
    firm.add(dgoods::table, {{dgoods::stno, "B"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 4}});
    // Each pair holds what is typed as the count and what the count must read once the line has
    // gone from A to B. With nothing typed it follows the book from 10 to 4. A typed 0 means that
    // nothing was found and is kept, just like 12.
    for (const auto& [typed, count] : {std::pair{"", "4"}, {"0", "0"}, {"12", "12"}}) {
        SCOPED_TRACE(typed);
        clerk.open("chkstock").keys("{Alt+A}{F6}G1{Enter}A{Enter}");
        if (QString(typed).isEmpty())
            clerk.keys("{Enter}");
        else
            clerk.keys(QString(typed) + "{Enter}");
        clerk.clickCell(0, "stno").keys("{Ctrl+A}B{Enter}");
        EXPECT_EQ(clerk.cell(0, "baseqty"), "4");
        EXPECT_EQ(clerk.cell(0, "factqty"), count);
        // The slip is given up and the form closed, so the next pass starts on a new slip with
        // nothing stored.
        clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{Alt+U}{Alt+C}");
    }
}

TEST_F(Stocktaking, ALineTypedInIsCountedInTheSlipsWarehouse) {
    // Without a warehouse on the slip the line waits for its own.
    clerk.open("chkstock").keys("{Alt+A}{F6}G1{Enter}");
    EXPECT_EQ(clerk.cell(0, "stno"), "");
    // The slip's warehouse has to be filled in before the goods are typed, because entering the
    // goods is what copies it to the line and fetches the book held there.
    clerk.expect("是否放棄", Answer::yes).keys("{F4}{Alt+A}").fill("stno", "A").keys("{F6}G1{Enter}");
    EXPECT_EQ(clerk.cell(0, "stno"), "A");
    EXPECT_EQ(clerk.cell(0, "baseqty"), "10");
    EXPECT_EQ(clerk.photograph("chkstock_typed").cell(0, "factqty"), "10");
    // Another warehouse typed over it stays the line's; a line whose goods change keeps its warehouse.
    clerk.keys("B{Enter}").clickCell(0, "goodno").keys("{Ctrl+A}G2{Enter}");
    // The slip still says A, yet the line stays in B: the slip's warehouse fills a line that has
    // none and does not overwrite one.
    EXPECT_EQ(clerk.cell(0, "stno"), "B");
}

TEST_F(Stocktaking, ABatchFillCountsAtTheSlipsWarehouseAndKeepsLinesThatFoundNoDifference) {
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").keys("{F6}G1{Enter}A{Enter}");
    // {Down} passes G1 and the space marks G2. The 3 typed after it does not become the count,
    // which starts at the book of 8 as on a line typed by hand.
    clerk.click("ogoodadd").keys("{Alt+L}{Down} {Enter}3{Enter}{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A", "A"));
    EXPECT_THAT(clerk.column("baseqty"), ElementsAre("10", "8"));
    EXPECT_THAT(clerk.column("factqty"), ElementsAre("10", "8"));
    // G2 was given no scost, and its line takes the cost of 2 instead.
    EXPECT_EQ(clerk.cell(1, "cost"), "2.00");
}

TEST_F(Stocktaking, LotsAndATerminalsFileBecomeLinesCountedAsTheyHandThemOver) {
    // The three spaces mark the first three lots of the list. The row of L1 is then looked up by
    // its lot number, so the test does not depend on the order in which the lots arrive.
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").click("sglotadd").keys("{Alt+L} {Down} {Down} {F3}");
    EXPECT_THAT(clerk.column("lotno"), Contains("L1"));
    const int lot = int(clerk.column("lotno").indexOf("L1"));
    EXPECT_EQ(clerk.cell(lot, "baseqty"), "5");
    EXPECT_EQ(clerk.cell(lot, "factqty"), "5");
    EXPECT_EQ(clerk.cell(lot, "tradeqty"), "0");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Alt+C}");

    // The fields are code or barcode, quantity, lot and warehouse, and those at the end may be
    // left out. The first two lines name no warehouse and take the slip's A; the third skips the
    // lot with an empty field to name B.
    putFile(firm.folder.filePath("count.csv"), "4711,3\nG2,2,L1\nG2,1,,B\n");
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").click("chkstockin").fill("path", "count.csv").keys("{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2", "G2"));
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A", "A", "B"));
    // Each book comes from the place that its line names: 10 for G1 in A, 5 for lot L1 and 0 for
    // G2 in B, which holds none. The differences are 3 - 10, 2 - 5 and 1 - 0.
    EXPECT_THAT(clerk.column("baseqty"), ElementsAre("10", "5", "0"));
    EXPECT_THAT(clerk.column("factqty"), ElementsAre("3", "2", "1"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("-7", "-3", "1"));
}

TEST_F(Stocktaking, ASizeAndColourFillCountsWhatIsTypedAtTheSlipsWarehouseAndKeepsTheOtherCounts) {
    // With this separator item T, colour R and size M give the code T-R-M, under which the goods
    // are put on file below.
    settings.set(setting::sizeCodeSeparator, "-");
    // With replacing switched off the fill adds to the lines already there. The 0 typed for G1 has
    // to survive it, although it looks like a count that was never entered.
    settings.set(setting::sizeEntryReplacesLines, false);
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::scost, 120}});
    firm.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "T-R-M"}, {dgoods::quantity, 5}});
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").keys("{F6}G1{Enter}A{Enter}0{Enter}");
    clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "T-R-M"));
    EXPECT_THAT(clerk.column("factqty"), ElementsAre("0", "2"));
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A", "A"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("-10", "-3"));
    EXPECT_EQ(clerk.cell(1, "cost"), "120.00");
}

TEST_F(Stocktaking, EachScanCountsAPieceAtTheSlipsWarehouseAndLineNumbersNeverRepeat) {
    const auto scan = [this](const QString& code) { clerk.keys(code + "{Enter}"); };
    // G2's line starts out in B with an untouched count. Scanning G2 does not add a second line:
    // it moves this one to the slip's warehouse A, takes the book of 8 there and counts from 1,
    // not from the figure filled in before.
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").keys("{F6}G2{Enter}B{Enter}{Alt+B}");
    EXPECT_EQ(clerk.cursor(), "barcode");
    // G2 comes last, so the correction further down goes to its line, although G1's is the newer
    // one.
    for (const char* code : {"4711", "4711", "G2"})
        scan(code);
    clerk.expect("無此貨品條碼");
    scan("9999");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2", "G1"));
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A", "A"));
    EXPECT_THAT(clerk.column("factqty"), ElementsAre("1", "2"));
    // One piece of G2 against 8 gives -7 and two of G1 against 10 give -8. The unknown code 9999
    // has left no line behind.
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("-7", "-8"));
    // The count of the goods scanned last is corrected in the panel.
    clerk.click("correctscan").keys("9{Enter}");
    // The corrected figure replaces the scanned one and is not added to it: 9 and not 10, so the
    // difference becomes 9 - 8 = 1.
    EXPECT_THAT(clerk.column("factqty"), ElementsAre("9", "2"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("1", "-8"));
    clerk.click("endscan").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row header = *store.first(from(sgoods::table));
    std::vector<Decimal> numbers;
    for (const Row& line : store.fetch(from(sgitem::table).orderBy({sgitem::line_no})))
        numbers.push_back(line[sgitem::line_no]);
    EXPECT_THAT(numbers, ElementsAre(1, 2));
    // The counter may not lie below the highest number in use, or the next line would be given a
    // number that is taken.
    EXPECT_GE(header[sgoods::imaxno], 2);
    // Lines added later go on from the counter.
    clerk.keys("{Alt+E}{F6}").clickCell(1, "factqty").keys("{Down}G2{Enter}A{Enter}{F3}");
    numbers.clear();
    for (const Row& line : store.fetch(from(sgitem::table).orderBy({sgitem::line_no})))
        numbers.push_back(line[sgitem::line_no]);
    EXPECT_THAT(numbers, ElementsAre(1, 2, 3));
}

TEST_F(Stocktaking, APieceScannedIntoASavedCountIsCountedAgainstTheBookOfThatCount) {
    clerk.open("chkstock").keys("{Alt+A}").fill("stno", "A").keys("{F6}{Alt+B}4711{Enter}4711{Enter}");
    clerk.click("endscan").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Two pieces counted against a book of 10 post -8 at each level.
    EXPECT_THAT(stockOf("G1"), ElementsAre(2, 2, 2));
    // The book is what the warehouse held without the count itself, not what the count left.
    clerk.keys("{Alt+E}{Alt+B}4711{Enter}");
    EXPECT_THAT(clerk.column("baseqty"), ElementsAre("10"));
    // Three pieces against 10 give -7. If the 2 now on file were the book, the difference would be
    // 1, and after taking back the old -8 the stock would end at 11 and not at 3.
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("-7"));
    clerk.click("endscan").keys("{F3}");
    EXPECT_THAT(stockOf("G1"), ElementsAre(3, 3, 3));
}

TEST_F(Stocktaking, ACountOfThousandsOfLinesKeepsNumberingThem) {
    trade::Document slip{.header = Row(sgoods::table).set(sgoods::stno, "A")};
    // The lines carry no number of their own, so the numbers checked below are those given by the
    // save.
    for (int line = 0; line < 1200; ++line)
        slip.lines.push_back(Row(sgitem::table).set(sgitem::goodno, "G1").set(sgitem::stno, "A"));
    const trade::Document saved = trade::save(firm.session, stocktaking(), slip);
    EXPECT_EQ(saved.header[sgoods::imaxno], 1200);
    EXPECT_EQ(store.value(sgitem::line_no, from(sgitem::table).orderBy({descending(sgitem::line_no)})), 1200);
}

// G2 in A: 3 without a lot, 5 in L1 and, received before it, 4 in L0.
struct CountedLots : Stocktaking {
    // L0's 4 pieces raise the total and the warehouse from 8 to 12, so that the three levels agree
    // again: 3 + 5 + 4. L0 is entered after L1 but received before it, which keeps the order of
    // receipt apart from the order of entry.
    CountedLots() {
        transacted(store, [&] {
            store.update(goods::table, {{goods::quantity, 12}}, goods::goodno == "G2");
            store.update(dgoods::table, {{dgoods::quantity, 12}}, dgoods::goodno == "G2");
            store.update(bgoods::table, {{bgoods::lastin, Date(2025, 2, 1)}}, bgoods::lotno == "L1");
        });
        firm.add(bgoods::table, {{bgoods::lotno, "L0"},
                                 {bgoods::goodno, "G2"},
                                 {bgoods::stno, "A"},
                                 {bgoods::quantity, 4},
                                 {bgoods::lastin, Date(2025, 1, 1)}});
    }

    // Each tuple is lot, book and count. The book is what the test states, not what a form would
    // fetch, and the difference is left for the save to work out.
    trade::Document count(const std::vector<std::tuple<const char*, int, int>>& lines) {
        trade::Document slip{.header = Row(sgoods::table).set(sgoods::stno, "A")};
        for (const auto& [lot, book, counted] : lines)
            slip.lines.push_back(Row(sgitem::table)
                                     .set(sgitem::goodno, "G2")
                                     .set(sgitem::stno, "A")
                                     .set(sgitem::lotno, lot)
                                     .set(sgitem::baseqty, book)
                                     .set(sgitem::factqty, counted));
        return trade::save(firm.session, stocktaking(), slip);
    }

    // Shows a line as lot:book>count, so a line in the blank lot begins with the colon, as in
    // ":3>0".
    QStringList lines(const trade::Document& saved) {
        QStringList shown;
        for (const Row& line : saved.lines)
            shown << line[sgitem::lotno] + ":" + line[sgitem::baseqty].toString() + ">" +
                         line[sgitem::factqty].toString();
        return shown;
    }
};

// A count without a lot that finds goods missing takes them from the blank lot first, which holds what came in without
// one, and only then from the lots in the order in which they were received: so too where the blank lot took goods in
// after them.
TEST_F(CountedLots, AShortCountWithoutALotTakesTheBlankLotFirstThenTheLotsInTheirOrder) {
    // Erasing asks for confirmation; this one answer holds for both passes of the loop.
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    // The blank lot is tried without a date of receipt and with one later than both lots, and
    // comes first either way.
    for (const Date blankIn : {Date(), Date(2025, 3, 1)}) {
        SCOPED_TRACE(blankIn.toIso().toStdString());
        transacted(store, [&] {
            store.update(bgoods::table, {{bgoods::lastin, blankIn}},
                         bgoods::goodno == "G2" && bgoods::lotno == QString());
        });
        // Of 12 pieces 7 are found, so 5 are missing: the blank lot gives its 3, L0 gives 2 of its
        // 4 and L1 keeps its 5. The one line is saved as three, whose books add up to the 12.
        const trade::Document saved = count({{"", 12, 7}});
        EXPECT_THAT(lines(saved), ElementsAre(":3>0", "L0:4>2", "L1:5>5"));
        EXPECT_THAT(stockOf("G2", "A", ""), ElementsAre(7, 7, 0));
        EXPECT_THAT(stockOf("G2", "A", "L0"), ElementsAre(7, 7, 2));
        // Erasing puts the 5 pieces back where they came from, and the second pass needs the lots
        // at 3, 4 and 5 again.
        trade::erase(firm.session, stocktaking(), saved.header[sgoods::tradeno]);
    }
}

// Each lot line of a saved count is booked against its own lot: what the other lots' lines counted stays where it is.
TEST_F(CountedLots, ALotLinesBookInASavedCountTakesBackOnlyWhatItsOwnLotMoved) {
    // The count leaves 1 in L0 and 7 in L1. Taking back each lot's own movement gives 1 + 3 = 4
    // and 7 - 2 = 5; taking back the slip's net -1 for both would give 2 and 8.
    const QString number = count({{"L0", 4, 1}, {"L1", 5, 7}}).header[sgoods::tradeno];
    for (const auto& [lot, book] : {std::pair{"L0", 4}, {"L1", 5}}) {
        SCOPED_TRACE(lot);
        EXPECT_EQ(bookQuantity(store, "G2", "A", lot, number), book);
    }
    // Without a lot the book is the warehouse's: it now holds 3 + 1 + 7 = 11, and without the
    // count's net -1 that is 12.
    EXPECT_EQ(bookQuantity(store, "G2", "A", "", number), 12);
}

TEST_F(Stocktaking, TheClosingDateRefusesSaveEditAndDeleteAndALotNotOnFileIsRefused) {
    clerk.open("chkstock").keys("{Alt+A}{F6}G2{Enter}A{Enter}{Enter}{Enter}L9");
    clerk.expect("此貨品批號庫存不在檔內,貨品代號:G2 庫別:A 批號:L9").keys("{Enter}");
    // Goods that a warehouse holds without a lot are counted in its blank lot, which the count makes where missing.
    clerk.keys("{Ctrl+A}{Delete}").clickCell(0, "stno").keys("{Ctrl+A}B{Enter}1{Enter}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // B held no G2, so the one piece found there adds 1 to the total, while A keeps its 8 and its
    // blank lot the 3.
    EXPECT_THAT(stockOf("G2", "B"), ElementsAre(9, 1, 1));
    EXPECT_THAT(stockOf("G2"), ElementsAre(9, 8, 3));

    // The closing date itself counts as closed, so setting it to today is enough to lock the slip
    // just saved.
    settings.set(setting::closingDate, firm.session.today());
    const QString closed = firm.session.format(firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    clerk.keys("{Alt+A}{F6}G1{Enter}A{Enter}1{Enter}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法存檔").arg(closed)).keys("{F3}");
    // The one slip is that saved before the closing date was set; the refused count of G1 left
    // neither a header nor a movement.
    EXPECT_EQ(store.fetch(from(sgoods::table)).size(), 1);
    EXPECT_THAT(stockOf("G1"), ElementsAre(10, 10, 10));
}

TEST_F(Stocktaking, SlipsAreFoundByNumberAndListedWithTheirWarehouse) {
    for (const char* number : {"H1", "H2", "H3"})
        firm.add(sgoods::table, {{sgoods::tradeno, number}, {sgoods::stno, "B"}});
    clerk.open("seekchkst", {.key = "H2"});
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("H2", "H3"));
    clerk.keys("{Esc}").open("lookchsbrs");
    EXPECT_THAT(clerk.column("stname"), ElementsAre("倉B", "倉B", "倉B"));
    clerk.keys("{Esc}");

    clerk.open("chkstock");
    EXPECT_EQ(clerk.text("tradeno"), "H1");
    clerk.ask("chkstsfmt").expect("此資料不在檔內").fill("tradeno", "H9");
    clerk.keys("{Esc}{Alt+C}").open("chkstock").keys("{Alt+R}").fill("tradeno", "H3").keys("{F3}");
    EXPECT_EQ(clerk.text("tradeno"), "H3");
}

TEST_F(Stocktaking, TheCountSheetPrintsOneWarehouseOfTheStoredSlipInTheChosenOrder) {
    transacted(store, [&] {
        store.update(goods::table, {{goods::model, "Z牌"}}, goods::goodno == "G1");
        store.update(goods::table, {{goods::model, "A牌"}}, goods::goodno == "G2");
    });
    firm.add(sgoods::table, {{sgoods::tradeno, "H1"}, {sgoods::stno, "A"}});
    for (const auto& [number, goods, warehouse, book, count] :
         {std::tuple{1, "G1", "A", 10, 7}, {2, "G2", "A", 8, 8}, {3, "G1", "B", 0, 2}})
        firm.add(sgitem::table, {{sgitem::tradeno, "H1"},
                                 {sgitem::line_no, number},
                                 {sgitem::goodno, goods},
                                 {sgitem::stno, warehouse},
                                 {sgitem::baseqty, book},
                                 {sgitem::factqty, count},
                                 {sgitem::tradeqty, count - book}});
    // Prints from the count form, which hands its warehouse A to the print form, and returns the
    // layout with the goods in printed order. Both forms are closed again at the end.
    const auto print = [this](const QString& keys) {
        clerk.open("chkstock").keys("{Alt+P}");
        EXPECT_EQ(clerk.text("stno"), "A");
        clerk.keys(keys + "{Alt+V}{Esc}");
        const RecordedOutput& output = firm.outputs.back();
        // Pictures are written only when the environment variable names a folder; the expectations
        // do not depend on them.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + ".png");
        QStringList goods;
        for (const Row& line : output.report.rows)
            goods << line[sgitem::goodno];
        clerk.keys("{Alt+C}");
        return std::pair(output.report.layout, goods);
    };
    EXPECT_EQ(print(""), std::pair(QString("rpchkst1"), QStringList{"G1", "G2"}));
    // Opened by itself, the print form gets no slip from the count form, so number and warehouse
    // are passed in.
    clerk.open("pchkstock", {.key = "H1", .options = {{"stno", "A"}}}).form().set(integerColumn("format"), 1);
    clerk.form().set(integerColumn("order"), 5);
    clerk.keys("{Alt+V}");
    EXPECT_EQ(firm.outputs.back().report.layout, "rpchkstm");
    EXPECT_THAT(firm.outputs.back().texts(), IsSupersetOf({"貨品預盤表", "A牌", "Z牌", "墊片"}));
    clerk.form().set(sgoods::stno, "B");
    clerk.form().set(integerColumn("format"), 2);
    clerk.keys("{Alt+V}");
    EXPECT_THAT(firm.outputs.back().texts(), IsSupersetOf({"貨品實盤表", "螺絲", "2"}));
    EXPECT_EQ(firm.outputs.back().report.rows.size(), 1);

    // The sheet may be adjusted only by a user who may adjust the count.
    clerk.keys("{Esc}");
    // The right is withheld on the count form, but the button it governs is on the print form
    // opened from there.
    for (const bool adjusts : {true, false}) {
        clerk.open("chkstock", {}, adjusts ? Rights() : Rights().without(Right::adjust));
        EXPECT_EQ(clerk.keys("{Alt+P}").canUse("prgsetbtn"), adjusts);
        clerk.keys("{Esc}{Alt+C}");
    }
}

} // namespace
} // namespace qnvex::stockdocs
