/*
 * Walks a clerk through the forms that set up a restaurant's menus and tables, then checks that
 * the ordering screens show what was typed. Each test starts without menus or tables, and the
 * forms write to the store that the screens read, so the order of the steps matters: a menu comes
 * before its category, and the category's key is needed for its goods. The second test checks that
 * withdrawn goods are refused while typing.
 */
#include "core/lookup/lookup.h"
#include "core/settings/dining_tables.h"
#include "salesdocs/shop_front_story.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktable.h"
#include "support/clerk.h"
#include "trade/document/refusals.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

/// A new restaurant, with its goods on file and nothing else.
struct NewRestaurant : ShopFrontStory {
    NewRestaurant() {
        // The name and the price of 120 exist only here; the tests type the code G1 and expect
        // both to be filled in.
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "牛肉麵"}, {goods::listprice, 120}});
        firm.settings.set(setting::tableOpeningVerified, false);
        // The waiter who opens a table, as 前台人員設定 keeps the login's salesperson.
        firm.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
        firm.session.user.code = "U1";
    }
    // The save must answer with 存檔完畢!, so a grid that refuses its rows fails here and not in a
    // later step.
    void saveGrid() { clerk.photograph().expect("存檔完畢!").keys("{F3}"); }
};

TEST_F(NewRestaurant, TypesItsMenuAndTablesWhichTheScreensThenShow) {
    // Until then the screens say where their tiles come from.
    clerk.expect("尚未建立菜單資料,請至「門市前檯精靈」的「觸控菜單建立」「菜單類別建立」「菜單餐點建立」建立")
        .open("output4");
    const auto close = [&] { clerk.run([&] { clerk.form().cancel(); }); };
    close();
    clerk.expect("尚未建立菜單資料").open("liteorder");
    close();

    clerk.open("qkmenu").keys("{Alt+E}M1{Enter}麵食{Enter}{Space}");
    saveGrid();
    clerk.open("qkmmk").keys("{Alt+E}M1{Enter}1{Enter}湯麵");
    saveGrid();
    // The program gives the category its key on saving. It is read back because the goods grid
    // asks for that key.
    const int category = firm.store.value(qkmmk::pkno, from(qkmmk::table));
    EXPECT_GT(category, 0);
    // A goods typed by its code takes its name and price where none is typed.
    clerk.open("qkmmg").keys("{Alt+E}M1{Enter}" + QString::number(category) + "{Enter}1{Enter}G1");
    saveGrid();
    const Row menuGoods = *firm.store.first(from(qkmmg::table));
    EXPECT_EQ(menuGoods[qkmmg::goodname2], "牛肉麵");
    EXPECT_EQ(menuGoods[qkmmg::listprice], 120);
    EXPECT_GT(menuGoods[qkmmg::pkno], 0);
    clerk.open("qkmenui").keys("{Alt+E}M1{Enter}G1");
    saveGrid();

    clerk.open("output4");
    EXPECT_EQ(clerk.text("mbtn1"), "麵食");
    EXPECT_EQ(clerk.text("kbtn1"), "湯麵");
    EXPECT_EQ(clerk.text("gbtn1"), "牛肉麵\n120");
    clerk.photograph("output4-first-menu");
    clerk.click("gbtn1");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵"));
    close();
    // The lite screen shows the menu itself, 麵食, on the button where output4 shows the category
    // 湯麵.
    clerk.open("liteorder");
    EXPECT_EQ(clerk.text("kbtn1"), "麵食");
    close();

    // Tables on the full map: a table of no area is refused, and one placed is a tile that opens the ordering.
    clerk.open("qktable").keys("{Alt+E}{Enter}1{Enter}窗邊");
    clerk.expect("請輸入區域代號").keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(qktable::table)));
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    clerk.keys("{Alt+E}A{Enter}1{Enter}窗邊");
    saveGrid();
    const Row table = *firm.store.first(from(qktable::table));
    // The width of 80 was not typed: it is what a new table starts with.
    EXPECT_EQ(table[qktable::areano] + " " + table[qktable::tableno] + " " + table[qktable::tbwidth].toString(),
              "A 1 80");
    EXPECT_GT(table[qktable::pkno], 0);
    clerk.open("tablemap", {.key = "A"}).photograph("tablemap-new");
    // The button is named after the table's key, not after the number painted on it.
    clerk.click("Tablebtn" + QString::number(table[qktable::pkno]));
    EXPECT_EQ(clerk.formName(), "output4");
}

TEST_F(NewRestaurant, GoodsWithdrawnFromSaleAreNotTakenOntoAMenu) {
    const Date today = firm.session.today();
    firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "紅茶"}, {goods::listprice, 30}});
    // The period begins and ends today, so the refusal also shows that both end days belong to it.
    firm.add(endsales::table, {{endsales::goodno, "G2"}, {endsales::besdate, today}, {endsales::eesdate, today}});
    const QString withdrawn =
        QString(refusals::withdrawnFromSale).arg(firm.session.format(today), firm.session.format(today));
    for (const char* menu : {"qkmmg", "qkmenui"}) {
        SCOPED_TRACE(menu);
        // The qkmmg grid has two more cells, category and row, before the goods code.
        clerk.open(menu).keys(menu == QString("qkmmg") ? "{Alt+E}M1{Enter}1{Enter}1{Enter}" : "{Alt+E}M1{Enter}");
        // The refusal comes on leaving the cell, before any save. The code is then overtyped with
        // G1 in the same row.
        clerk.expect(withdrawn).keys("G2{Enter}");
        clerk.keys("{Ctrl+A}G1{Enter}");
        saveGrid();
        clerk.keys("{Esc}");
    }
    EXPECT_EQ(firm.store.value(qkmmg::goodno, from(qkmmg::table)), "G1");
    EXPECT_EQ(firm.store.value(qkmenui::goodno, from(qkmenui::table)), "G1");
}

} // namespace
} // namespace qnvex::salesdocs
