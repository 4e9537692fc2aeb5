/*
 * Runs orderGoods and totalsOf on a test firm and checks the lines that touches on a menu tile add
 * to an order. A test stores menu rows with their marks, scripts what the option windows answer,
 * orders the tiles and reads the lines. The order is kept across the calls of one test, so prices,
 * line numbers and keys of a later touch build on the earlier ones. The last test reads a server's
 * tables instead and drops two of them to see how a failed read is refused.
 */
#include "core/session/refusal.h"
#include "core/settings/cost.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/order.h"
#include "salesdocs/front_desk/selections.h"
#include "schema/tables/ctm.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktstgi.h"
#include "scripted_windows.h"
#include "support/refusal_of.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"

namespace qnvex::salesdocs::touch {
namespace {

using Windows = ScriptedWindows;

struct TouchOrders : testing::Test {
    TouchOrders() {
        firm.settings.set(setting::unitCostRule, 1);
        // The two costs differ so that a line shows which column was read: unitCostRule 1 gives
        // cost, 40, and rule 0 gives scost, 30.
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}, {goods::cost, 40}, {goods::scost, 30}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::discrate, 90}});
    }

    /// A goods row of menu M, category 1, with its marks.
    Tile goodsOf(int row, std::vector<std::pair<ColumnDef, Value>> marks) {
        // The tile carries none of these marks. orderGoods has to find them in the stored row by
        // menu, category and goods row, so each tile of a test needs a row number of its own.
        marks.insert(marks.end(), {{qkmmg::tsmno, "M"}, {qkmmg::kpkno, 1}, {qkmmg::pkno, row}, {qkmmg::goodno, "G1"}});
        firm.add(qkmmg::table, marks);
        return {.menu = "M", .category = 1, .goodsRow = row, .goodno = "G1", .goodname = "牛肉麵"};
    }

    // Adds to the fixture's order at a fixed noon, so the outcome does not depend on the clock.
    Ordered order(const Tile& tile, const QString& customer = {}) {
        return orderGoods(firm.session, taken, tile, customer, windows, DateTime(Date(2026, 12, 29), QTime(12, 0)));
    }

    TestFirm firm;
    Order taken;
    Windows windows;
};

TEST_F(TouchOrders, PlainGoodsTakeTheMasterPriceTheMenuCostAndTheNextKeys) {
    Tile tile = goodsOf(1, {{qkmmg::cost, 35}});
    ASSERT_TRUE(order(tile).added);
    tile.price = 120; // the tile's own price wins
    order(tile);
    ASSERT_EQ(taken.lines.size(), 2);
    const Row& first = taken.lines[0];
    EXPECT_EQ(first[opitem::saleprice], 100);
    EXPECT_EQ(first[opitem::cost], 35);
    EXPECT_EQ(first[opitem::line_no], 1);
    EXPECT_EQ(taken.lines[1][opitem::saleprice], 120);
    EXPECT_EQ(taken.lines[1][opitem::line_no], 2);
    EXPECT_EQ(taken.lines[1][opitem::pkno], 2);
    EXPECT_EQ(taken.lines[1][opitem::bpkno], 2);
    // Without a size, flavour or set-meal mark on the row, the touch orders at once and opens no
    // window.
    EXPECT_EQ(windows.asked, 0);
}

// A menu row whose cost was never typed, as the menu form makes it, leaves the goods' own cost by the cost rule, so
// that a table's profit is the sale's price less what the goods cost.
TEST_F(TouchOrders, AMenuRowOfNoCostLeavesTheGoodsCost) {
    order(goodsOf(1, {}));
    // Changed between two orders of one session: the second line follows the new rule and the
    // first keeps its 40.
    firm.settings.set(setting::unitCostRule, 0);
    order(goodsOf(2, {}));
    ASSERT_EQ(taken.lines.size(), 2);
    EXPECT_EQ(taken.lines[0][opitem::cost], 40);
    EXPECT_EQ(taken.lines[1][opitem::cost], 30);
}

TEST_F(TouchOrders, AStoppedGoodsIsRefusedAndAWindowLeftWithoutAChoiceAddsNothing) {
    EXPECT_THROW(order(goodsOf(1, {{qkmmg::stopmark, 1}})), Refusal);
    const Tile flavoured = goodsOf(2, {{qkmmg::tstqty, 2}});
    EXPECT_FALSE(order(flavoured).added);
    windows.flavours.confirmed = true;
    EXPECT_TRUE(order(flavoured).added); // confirmed without a choice: the plain goods
    // A set meal without set-meal choices opens nothing and adds nothing.
    EXPECT_FALSE(order(goodsOf(3, {{qkmmg::pakmark, 1}})).added);
    EXPECT_EQ(taken.lines.size(), 1);
    // Both questions come from the flavoured goods. The stopped goods was refused before a window
    // opened.
    EXPECT_EQ(windows.asked, 2);
}

TEST_F(TouchOrders, SizesAndFlavoursPriceTheLineAndTheCustomerDiscountAppliesWhereTheMenuAllows) {
    firm.settings.set(setting::orderingCustomerDiscount, true);
    windows.flavours = {.confirmed = true,
                        .size = sizeKey(2),
                        .sizeName = "大碗",
                        .sizePrice = 130,
                        .flavours = "," + optionKey("T", 1),
                        .flavourNames = "加辣",
                        .flavourPrice = 10};
    order(goodsOf(1, {{qkmmg::sizeqty, 2}}), "C1");
    const Row& line = taken.lines[0];
    // The size's price replaces the list price of 100. saleprice2 holds it before the flavour and
    // the discount, which go into saleprice.
    EXPECT_EQ(line[opitem::saleprice2], 130);
    EXPECT_EQ(line[opitem::saleprice], 126); // (130 + 10) × 90%
    EXPECT_EQ(line[opitem::rem], "大碗/加辣");

    firm.settings.set(setting::orderingNoDiscountMarks, true);
    order(goodsOf(2, {{qkmmg::sizeqty, 2}, {qkmmg::notdis, 1}}), "C1");
    // The customer still has his 90%, but the row's notdis mark keeps it off: 130 + 10 stays 140.
    EXPECT_EQ(taken.lines[1][opitem::saleprice], 140);
}

TEST_F(TouchOrders, ASetMealAddsAnItemLineForEachChoiceUnderOneGroupKey) {
    firm.add(qkmmgp::table, {{qkmmgp::tsmno, "M"}, {qkmmgp::kpkno, 1}, {qkmmgp::gpkno, 1}, {qkmmgp::gtstno, "SET"}});
    for (int item = 1; item <= 3; ++item)
        firm.add(qktstgi::table, {{qktstgi::gtstno, "SET"},
                                  {qktstgi::pkno, item},
                                  {qktstgi::line_no, item},
                                  {qktstgi::pkgoodname, QString("配菜%1").arg(item)}});
    // Each choice is a comma, its option key and a quantity five characters wide. Item 3 has
    // quantity 0 and is still ordered as 1; item 2 is not named and gets no line. The set's 15
    // goes on the meal's own price, 100 + 15 = 115.
    windows.meal = {.confirmed = true,
                    .setItems = "," + optionKey("SET", 1) + "    2," + optionKey("SET", 3) + "    0",
                    .setPrice = 15};
    const Tile setMeal = goodsOf(1, {{qkmmg::pakmark, 1}, {qkmmg::pakqty, 2}});
    // A window left without confirming orders nothing, whatever it had ticked.
    windows.meal.confirmed = false;
    EXPECT_FALSE(order(setMeal).added);
    EXPECT_TRUE(taken.lines.empty());
    windows.meal.confirmed = true;
    order(setMeal);
    ASSERT_EQ(taken.lines.size(), 3);
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 115);
    EXPECT_EQ(taken.lines[1][opitem::goodname2], "-配菜1");
    EXPECT_EQ(taken.lines[1][opitem::tradeqty], 2);
    EXPECT_EQ(taken.lines[2][opitem::tradeqty], 1);
    // Key 1 on all three lines also shows that the window left unconfirmed used up no group key.
    for (const Row& line : taken.lines)
        EXPECT_EQ(line[opitem::bpkno], 1);
    EXPECT_EQ(taken.lines[2][opitem::line_no], 3);
    EXPECT_EQ(taken.lines[2][opitem::okind], "附");

    // A triplicate invoice adds 5%; the set's item lines count in no quantity.
    const OrderTotals totals = totalsOf(firm.session, taken, true, 0);
    EXPECT_EQ(totals.amount, 115);
    // 115 × 5% = 5.75, rounded to 6, which makes the total 121.
    EXPECT_EQ(totals.tax, 6);
    EXPECT_EQ(totals.total, 121);
    EXPECT_EQ(totals.quantity, 1);
    // Without the tax, the last argument is simply added: 115 + 3 = 118.
    EXPECT_EQ(totalsOf(firm.session, taken, false, 3).total, 118);
}

TEST_F(TouchOrders, OnTheServersTablesAFailedReadRefusesWithItsStepsTextAndChangesNothing) {
    NEEDS_TEST_SERVER();
    Store& server = giveServer(firm, {&qkmmg::table, &qkmmk::table, &goods::table, &ctm::table, &endsales::table});
    transacted(server, [&] {
        server.insert(
            qkmmg::table,
            Row(qkmmg::table).set(qkmmg::tsmno, "M").set(qkmmg::kpkno, 1).set(qkmmg::pkno, 1).set(qkmmg::goodno, "G1"));
        // Priced at 80 here and at 100 in the firm's own store, so the line's price tells which of
        // the two was read.
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::listprice, 80));
    });
    // Built by hand, because goodsOf would put the menu row into the firm's own store.
    const Tile tile{.menu = "M", .category = 1, .goodsRow = 1, .goodno = "G1", .goodname = "牛肉麵"};
    const auto ordered = [&] {
        return refusalOf([&] {
            orderGoods(firm.session.onServer(), taken, tile, {}, windows, DateTime(Date(2026, 12, 29), QTime(12, 0)));
        });
    };
    EXPECT_EQ(ordered(), "not refused");
    ASSERT_EQ(taken.lines.size(), 1);
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 80);

    // The goods' marks and its category's flavours have a text of their own; the other reads share one.
    runOnServer(server, "DROP TABLE qkmmk");
    EXPECT_EQ(ordered(), "通道無法建立,請重新進入系統");
    runOnServer(server, "DROP TABLE goods");
    // Put back empty, as it was before the drop, so that the next refusal can come only from the
    // missing goods table.
    server.createTable(qkmmk::table);
    EXPECT_EQ(ordered(), "無法建立通道,請重新進入系統");
    EXPECT_EQ(taken.lines.size(), 1);
    // Still 1 after two failed touches: a failed read takes no number from the header.
    EXPECT_EQ(taken.header[outp::imaxno], 1);
}

} // namespace
} // namespace qnvex::salesdocs::touch
