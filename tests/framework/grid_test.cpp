/*
 * Works the line grid of a slip and the lists of pickers by keys, clicks and composed text, then
 * checks cells, cursor and stored lines. Tests of slip lines begin with startLines, and those
 * about stored numbers or ids save first.
 */
#include "framework/sample_forms.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using LineGrid = SampleForms;

TEST_F(LineGrid, WalksWithEnterAddsOneBlankLineAndIsLeftFromIt) {
    startLines().keys("A{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    EXPECT_THAT(events, ElementsAre("name entered")) << "a cell that is passed over is still entered";
    // The refused 13 holds the cursor in its cell although Down was pressed.
    clerk.expect("不吉利").keys("13{Down}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");

    // The second Down must not add another line below one that is still blank.
    clerk.keys("1200{Enter}{Enter}{Down}{Down}");
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("貨品A", ""));
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "1,200.00");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeno");
}

TEST_F(LineGrid, NeverLosesInputMethodText) {
    // Composed text is followed at once by a click, and further down by a save, the two moments at
    // which it could get lost.
    startLines().keys("A{Enter}{Enter}急").compose("件").clickCell(0, "goodno");
    clerk.keys("{Down}B{Enter}{Enter}").compose("贈品");
    save();
    EXPECT_THAT(clerk.column("rem"), ElementsAre("急件", "贈品"));
}

TEST_F(LineGrid, InsertsCopiesAndDeletesLinesWithNumbersAndIdsOfTheirOwn) {
    startLines().keys("A{Down}B{Down}{F2}{End}{Enter}");
    save().keys("{Alt+E}{F6}{Ins}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A", "", "B", "C"));
    // The unknown code goes away with its line, so no lookup message is expected; Ctrl+D then adds
    // a copy of A at the end.
    clerk.keys("unknown{Ctrl+Del}{Ctrl+D}");
    save();

    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A", "B", "C", "A"));
    EXPECT_THAT(clerk.column("line_no"), ElementsAre("1", "2", "3", "4"));
    // The copy has to get an id of its own instead of sharing that of the A it came from.
    EXPECT_EQ(firm.store.value(opitem::pkno, from(opitem::table).where(opitem::line_no == 4)), 4);
}

TEST_F(LineGrid, OnlyScrollsWhileBrowsing) {
    startLines().keys("A");
    save().keys("{F6}B{Down}{Ctrl+Del}{Ins}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A"));
}

TEST_F(LineGrid, OfAPickerFetchesFurtherPages) {
    for (int i = 0; i < 250; ++i)
        firm.add(goods::table, {{goods::goodno, QString("G%1").arg(1000 + i)}});
    clerk.ask("seekgood", {.key = "G1010"});
    // Fewer rows than the 250 stored are there at first, so the repeated End has to fetch more
    // before G1249, the last, is reached.
    EXPECT_LT(clerk.column("goodno").size(), 240);
    clerk.keys("{End}{End}{End}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "G1249");
}

TEST_F(LineGrid, GivesItsSpareWidthToANameButNotToTheCodeInFront) {
    const auto widths = [this] {
        const auto* view = clerk.form().findChild<QTableView*>();
        return std::pair(view->columnWidth(0), view->columnWidth(1));
    };
    clerk.ask("browse");
    const auto [number, date] = widths();
    EXPECT_NEAR(number, date, 12) << "a list of a code and a date shares the room out";
    clerk.keys("{Esc}").open("stock");
    const auto [code, name] = widths();
    EXPECT_GT(name, code + 40);
}

} // namespace
} // namespace qnvex
