/*
 * Plays a clerk at the lite ordering screen, from paging through the tiles to the stored sales
 * slip and the stock it moves. The fixture fills the menus, items, set meal and flavours; each
 * story then opens the form, clicks or types, and reads the controls, the grid columns and the
 * tables. The rows have to be in place before the form opens. Messages are announced before the
 * key that brings them up.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "salesdocs/shop_front_story.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/taste.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch {
namespace {

using testing::ElementsAre;

/// A lite shop front: noodles with a set meal, sixteen drinks, seven menus more to page through and one not offered
/// on the lite screen; eleven flavours.
struct LiteScreenStories : ShopFrontStory {
    // The numbers of rows are chosen against the tiles of a page: nine menus, sixteen drinks and
    // eleven flavours each run on to a second page, while the three noodle items fit on one.
    // Adding rows here shifts the pages that the first story expects.
    LiteScreenStories() {
        firm.settings.set(setting::defaultTaxType, 1); // a duplicate invoice: no tax added
        // All three goods start with a stock of 10, so a sale of one unit shows as 9.
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 200}, {"G3", 30}})
            firm.add(goods::table, {{goods::goodno, code}, {goods::listprice, price}, {goods::quantity, 10}});
        menu("M1", "麵食");
        menu("M2", "飲料");
        for (int more = 3; more <= 9; ++more)
            menu(QString("M%1").arg(more), QString("其他%1").arg(more));
        // This menu lacks the show mark. Its code comes before M1, yet the first tile must read as
        // M1's name.
        firm.add(qkmenu::table, {{qkmenu::tsmno, "M0"}, {qkmenu::tsmname, "不上架"}});
        item("M1", 1, "牛肉麵", 100, "G1");
        // The kind of 2 makes this item a set meal; its drink is the row below with the same menu
        // code and item number.
        item("M1", 2, "牛肉麵套餐", 200, "G2", 2);
        // Has no goods code: it can be ordered but not saved, which the last story relies on.
        item("M1", 3, "陽春麵", 50, "");
        firm.add(qktstg::table, {{qktstg::tsmno, "M1"},
                                 {qktstg::pkno, 2},
                                 {qktstg::goodname, "紅茶"},
                                 {qktstg::goodno, "G3"},
                                 {qktstg::saleprice, 30}});
        for (int drink = 1; drink <= 16; ++drink)
            item("M2", drink, QString("飲%1").arg(drink, 2, 10, QChar(u'0')), 30, "G3");
        // The first flavour alone costs extra, 10, so that both forms of the tile can be seen,
        // with and without a surcharge.
        for (int flavour = 1; flavour <= 11; ++flavour)
            firm.add(taste::table, {{taste::tasteno, QString("%1").arg(flavour, 2, 10, QChar(u'0'))},
                                    {taste::taname, flavour == 1 ? QString("加辣") : QString("味%1").arg(flavour)},
                                    {taste::taprice, flavour == 1 ? 10 : 0}});
    }

    void menu(const QString& code, const QString& name) {
        firm.add(qkmenu::table, {{qkmenu::tsmno, code}, {qkmenu::tsmname, name}, {qkmenu::showmk, 1}});
    }
    void item(const QString& menu, int number, const QString& name, int price, const QString& goods, int kind = 0) {
        firm.add(qkmenui::table, {{qkmenui::tsmno, menu},
                                  {qkmenui::pkno, number},
                                  {qkmenui::goodname, name},
                                  {qkmenui::saleprice, price},
                                  {qkmenui::goodno, goods},
                                  {qkmenui::goodtype, kind}});
    }
};

// When the rows do not fit, a page holds one fewer than the tiles: seven menus, fourteen goods or
// nine flavours. Nine menus thus give pages of 7 and 2, sixteen drinks 14 and 2, eleven flavours 9
// and 2.
TEST_F(LiteScreenStories, TheCategoriesGoodsAndFlavoursPageByOneFewerThanTheirTiles) {
    clerk.open("liteorder");
    // Nine menus offered on eight tiles: seven a page.
    EXPECT_EQ(clerk.text("kbtn1"), "麵食");
    EXPECT_TRUE(clerk.sees("kbtn7"));
    EXPECT_FALSE(clerk.sees("kbtn8"));
    clerk.click("kbtnnext");
    EXPECT_EQ(clerk.text("kbtn1"), "其他8");
    EXPECT_EQ(clerk.text("kbtn2"), "其他9");
    EXPECT_FALSE(clerk.sees("kbtn3"));
    clerk.click("kbtnnext"); // the last page again
    EXPECT_EQ(clerk.text("kbtn2"), "其他9");
    // The second click is already on the first page and must stay there.
    clerk.click("kbtnprior").click("kbtnprior");
    EXPECT_EQ(clerk.text("kbtn1"), "麵食");

    // The first category's goods show first, on one page: its buttons stay hidden.
    EXPECT_EQ(clerk.text("gbtn1"), "牛肉麵\nNT$100.00");
    EXPECT_FALSE(clerk.sees("gbtnnext"));
    clerk.click("kbtn2");
    EXPECT_EQ(clerk.text("gbtn1"), "飲01\nNT$30.00");
    EXPECT_TRUE(clerk.sees("gbtn14"));
    EXPECT_FALSE(clerk.sees("gbtn15"));
    clerk.click("gbtnnext");
    EXPECT_EQ(clerk.text("gbtn2"), "飲16\nNT$30.00");
    EXPECT_FALSE(clerk.sees("gbtn3"));

    EXPECT_EQ(clerk.text("mbtn1"), "加辣\n+10.00");
    EXPECT_FALSE(clerk.sees("mbtn10"));
    clerk.click("mbtnnext");
    EXPECT_EQ(clerk.text("mbtn1"), "味10");
    EXPECT_EQ(clerk.text("mbtn2"), "味11");
    clerk.photograph("liteorder-paged");
}

// Follows one order through to the slip: 100 + 10 for the flavour, then 200 for the set meal, 310
// in all. The drink of the set has a line of its own, but its price of 30 is not added.
TEST_F(LiteScreenStories, AnOrderWithAFlavourAndASetMealIsSavedAsASalesSlipThatMovesStock) {
    clerk.open("liteorder").click("gbtn1").click("mbtn1");
    EXPECT_EQ(clerk.text("mbtn1"), "✔加辣\n+10.00");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("110.00"));
    EXPECT_THAT(clerk.column("rem"), ElementsAre("加辣"));
    EXPECT_EQ(clerk.text("stextbox3"), "110");

    clerk.click("gbtn2");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵", "牛肉麵套餐", "-紅茶"));
    EXPECT_EQ(clerk.text("stextbox1"), "牛肉麵套餐");
    EXPECT_EQ(clerk.text("stextbox5"), "2.00");
    EXPECT_EQ(clerk.text("stextbox3"), "310");
    EXPECT_EQ(clerk.text("mbtn1"), "加辣\n+10.00"); // the set meal's item is current, without flavours
    // Back on the first line its flavour shows chosen; a touch drops it.
    clerk.clickCell(0, "goodname2");
    EXPECT_EQ(clerk.text("mbtn1"), "✔加辣\n+10.00");
    // The first touch drops the flavour and the second puts it back, so the sum is 310 again when
    // the tax is added.
    clerk.click("mbtn1").click("mbtn1");
    // 三聯 adds 5% tax.
    clerk.click("invbtn");
    EXPECT_EQ(clerk.text("getkey11"), "三聯");
    // 5% of 310 is 15.5, rounded to 16, and 310 + 16 = 326.
    EXPECT_EQ(clerk.text("getkey7"), "16");
    EXPECT_EQ(clerk.text("stextbox3"), "326");
    clerk.photograph("liteorder");

    clerk.keys("{F3}");
    ASSERT_EQ(clerk.formName(), "output");
    const Row slip = firm.store.first(from(outp::table)).value_or(Row(outp::table));
    EXPECT_EQ(clerk.text("fgetkey1"), slip[outp::tradeno]);
    // The drink is stored as a third line and moves its own stock, so G3 falls to 9 like the other
    // two.
    EXPECT_EQ(firm.store.count(from(opitem::table)), 3);
    EXPECT_THAT((std::vector{stockOf("G1"), stockOf("G2"), stockOf("G3")}), ElementsAre(9, 9, 9));
}

// A clerk who may use the screen but not the slip form sells once: the sale is stored, and the next one starts.
TEST_F(LiteScreenStories, AClerkWhoMayNotOpenTheSlipFormSellsOnce) {
    firm.settings.set(setting::userRights, true);
    // Ties the slip form to a cell of the rights table and takes all rights on that cell away.
    // Both have to be done before the sale, since saving otherwise ends in that form.
    clerk.forms().assignCell("output", {4, 1});
    firm.session.user.cellRights[{4, 1}] = Rights::none();
    clerk.open("liteorder").click("gbtn1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "liteorder");
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    EXPECT_EQ(stockOf("G1"), 9);
    // The empty grid shows that the order was cleared after saving; a second F3 would not store
    // the same sale again.
    EXPECT_TRUE(clerk.column("goodname2").isEmpty());
}

TEST_F(LiteScreenStories, TheKeysReachEveryTileAndEnterTouchesIt) {
    clerk.open("liteorder");
    // Tabs until the cursor stands on the tile. The limit of 60 steps makes a tile out of reach
    // fail the check below instead of looping without end.
    const auto tabTo = [this](const QString& tile) {
        for (int step = 0; step < 60 && clerk.cursor() != tile; ++step)
            clerk.keys("{Tab}");
        EXPECT_EQ(clerk.cursor(), tile);
    };
    tabTo("kbtn2");
    clerk.keys("{Enter}");
    tabTo("gbtn3");
    clerk.keys("{Enter}");
    tabTo("mbtn1");
    clerk.keys("{Enter}");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("飲03"));
    EXPECT_THAT(clerk.column("rem"), ElementsAre("加辣"));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.formName(), "output");
}

// Both refusals come before anything is written: no slip is stored, and the clerk stays on the
// screen with the order. The second message names the item that lacks a goods code.
TEST_F(LiteScreenStories, NeitherAnEmptyOrderNorAnItemWithoutGoodsIsSaved) {
    clerk.open("liteorder");
    clerk.expect("尚未點餐").keys("{F3}");
    clerk.click("gbtn3").expect("「陽春麵」未設定貨品代號,無法存檔").keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(outp::table)));
    EXPECT_EQ(clerk.formName(), "liteorder");
}

} // namespace
} // namespace qnvex::salesdocs::touch
