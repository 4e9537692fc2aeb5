/*
 * Checks bills of materials from two sides: the explosion is called directly on the store, and the
 * "bom" form is driven by keystrokes as a clerk would use it. The fixture adds product P to goods
 * that its base already supplies, and the tests build bills from them. Entry tests read back the
 * cells, the cursor and the saved header; print tests read the report captured in firm.outputs.
 * Settings and user rights are put in place before the form is opened.
 */
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "goods_fixture.h"
#include "masterdata/bills/explosion.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Bills : FirmWithGoods {
    Bills() { firm.add(goods::table, {{goods::goodno, "P"}, {goods::goodname, "螺絲組"}, {goods::unit, "組"}}); }

    void addLine(const char* product, const char* component, int quantity, int cost = 0) {
        firm.add(
            bitem::table,
            {{bitem::prodno, product}, {bitem::goodno, component}, {bitem::bomqty, quantity}, {bitem::unitcost, cost}});
    }

    // Renders each exploded row as parent>component=quantity followed by its bomfinal mark, so one
    // string shows order, accumulated quantity and whether the line was broken down further.
    QStringList exploded(int levels) {
        QStringList rows;
        for (const Row& row : masterdata::explodeBill(firm.store, "P", levels))
            rows << row[bitem::prodno] + ">" + row[bitem::goodno] + "=" + row[bitem::bomqty].toString() +
                        row[bitem::bomfinal];
        return rows;
    }
};

TEST_F(Bills, ExplodeLevelByLevelAndRefuseACycle) {
    addLine("P", "Y", 2);
    addLine("P", "X", 3);
    addLine("Y", "X", 4);
    addLine("X", "Z", 5'000);
    addLine("Z", "N", 5'000);
    EXPECT_THAT(exploded(0), ElementsAre("P>Y=2*", "P>X=3*"));
    // Quantities multiply down the path: X>Z is 3 * 5000 = 15000 and Y>X is 2 * 4 = 8. P>Y and P>X
    // lose their asterisk because their components now follow.
    EXPECT_THAT(exploded(2), ElementsAre("P>Y=2", "P>X=3", "X>Z=15000*", "Y>X=8*"));
    // The last row comes by way of Y: 2 * 4 * 5000 * 5000 = 200000000. The way straight through X
    // would give 75000000.
    EXPECT_EQ(exploded(9).back(), "Z>N=200000000*");

    // Closes the loop Y, X, Z, N, Y, which has to end in a Refusal rather than in repeated rows
    // down to level 99.
    addLine("N", "Y", 1);
    EXPECT_THROW(exploded(99), Refusal);
}

TEST_F(Bills, AreEnteredWithDefaultCostsAndOnlyOncePerProductAndComponent) {
    firm.settings.set(setting::bomRemarkSeparator, ",");
    clerk.open("bom").keys("{Alt+A}").expect("成品代號無法為空白").keys("{F3}").fill("prodno", "P");
    clerk.keys("{F6}A1{Enter}2{Enter}{Alt+B}{Alt+L} {Down} {F3}").photograph().expect("貨品代號重複: A1").keys("{F3}");
    clerk.clickCell(1, "goodno").keys("{Ctrl+Del}").clickCell(1, "bomqty").keys("3");
    save();
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A1", "A10"));
    const Row head = *firm.store.first(from(bom::table));
    // No cost is typed in this test; 80 and 12 come with the goods, giving 160 + 36 = 196.
    EXPECT_EQ(head[bom::tcost], 2 * 80 + 3 * 12);
    EXPECT_EQ(head[bom::rem].trimmed(), "A1                  ,A10");

    clerk.keys("{Alt+A}P{F2}{Enter}").expect("此編號已存在檔內").keys("{F3}");
}

/// A line is its goods and its quantity, by Enter as by Tab, and Shift+Tab goes back over the same cells; what the
/// goods fill in is reached by a click.
TEST_F(Bills, ALineGoesFromItsQuantityToTheNextGoodsAndBackTheSameWay) {
    clerk.open("bom").keys("{Alt+A}").fill("prodno", "P").keys("{F6}A1{Enter}2{Enter}A10{Tab}3{Tab}");
    EXPECT_EQ(clerk.cell(1, "goodno"), "A10");
    EXPECT_EQ(clerk.cell(1, "bomqty"), "3.00");
    EXPECT_EQ(clerk.cursor(), "goodno@2");
    clerk.keys("{Shift+Tab}");
    EXPECT_EQ(clerk.cursor(), "bomqty@1");
    clerk.keys("{Shift+Tab}{Shift+Tab}");
    EXPECT_EQ(clerk.cursor(), "bomqty@0");
}

TEST_F(Bills, AreCopiedFoundAndPrinted) {
    firm.add(bom::table, {{bom::prodno, "A1"}, {bom::stdqty, 1}, {bom::tcost, 999}});
    addLine("A1", "A10", 2, 10);
    addLine("A1", "B2", 1, 7);
    addLine("A10", "C", 4, 3);
    clerk.open("bom").keys("{Alt+A}P{Enter}{Alt+Q}A1{F3}");
    save();
    EXPECT_EQ(firm.store.count(from(bitem::table).where(bitem::prodno == "P")), 2);

    clerk.keys("{Alt+M}").photograph().keys("{Esc}{Alt+R}A1{F3}{Alt+P}").click("showcost").photograph();
    for (const auto& [shape, total, lines] : {std::tuple{1, 999, 2}, {2, 31, 3}, {3, 31, 2}}) {
        clerk.form().set(integerColumn("shape"), shape);
        clerk.keys("{Alt+V}");
        const Report& report = firm.outputs.back().report;
        // The stored 999 is deliberately not the sum of the lines (2 * 10 + 7 = 27), so shape 1
        // proves that it prints the header's figure. Shapes 2 and 3 break A10 down into 2 * 4 = 8
        // of C: 8 * 3 + 7 = 31. Shape 2 lists A10, B2 and C; shape 3 leaves out A10.
        EXPECT_EQ(report.variables.at("nTcost"), total);
        EXPECT_EQ(report.rows.size(), lines);
        EXPECT_THAT(firm.outputs.back().texts(), testing::IsSupersetOf({"墊片", "單位成本"}));
    }
}

TEST_F(Bills, KeepTheirCostsFromAUserWhoMayNotSeeThem) {
    firm.settings.set(setting::userRights, true);
    firm.session.user.seesCosts = false;
    firm.add(bom::table, {{bom::prodno, "A1"}, {bom::stdqty, 1}, {bom::tcost, 20}});
    addLine("A1", "A10", 2, 10);
    EXPECT_FALSE(clerk.open("bom").sees("tcost"));
    EXPECT_FALSE(clerk.keys("{Alt+P}").sees("showcost"));
    clerk.keys("{Alt+V}");
    // The stored costs are 20 and 10, so zeros here mean the figures are withheld from the
    // report's data too, not just from the screen.
    EXPECT_EQ(firm.outputs.at(0).report.variables.at("nTcost"), 0);
    EXPECT_EQ(firm.outputs.at(0).report.rows.sum(bitem::unitcost), 0);
}

} // namespace
} // namespace qnvex
