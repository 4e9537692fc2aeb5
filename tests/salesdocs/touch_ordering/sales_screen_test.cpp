/*
 * Plays a clerk's sales on the touch sales screen against a small stocked shop and checks both
 * what the screen shows and what reaches the store. The fixture fills categories and goods first;
 * a test then sets its switches, opens `touchsale`, touches tiles and reads the figures back by
 * control name. Touches build up the lines of a slip, F3 saves it, and the stored slip and the
 * stock are read afterwards. The last test runs the same screen on a server's tables.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "salesdocs/shop_front_story.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/gpprice.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "support/clerk.h"
#include "support/server_firm.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <QAbstractButton>

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch {
namespace {

using testing::ElementsAre;

/// A shop of drinks and of biscuits, of which it has enough to fill two pages of tiles.
struct SalesScreenStories : ShopFrontStory {
    // Categories go in before the goods that name them, and the third is left without goods so
    // that a test can see its button stay away. Tests rely on the order of the goods: G1 and G2
    // are the first two tiles of the drinks, B01 the first of the biscuits.
    SalesScreenStories() {
        firm.settings.set(setting::defaultTaxType, 1); // a duplicate invoice: no tax added
        for (const auto& [code, category, place] : {std::tuple("K1", "飲料", 1), {"K2", "餅乾", 2}, {"K3", "空類", 3}})
            firm.add(kind::table, {{kind::line_no, code}, {kind::kindno, category}, {kind::sortno, place}});
        for (const auto& [code, name, category, price] :
             {std::tuple("G1", "紅茶", "飲料", 30), {"G2", "綠茶", "飲料", 25}, {"B01", "蘇打餅", "餅乾", 50}})
            addGoods(code, name, category, price);
        // Codes are padded to two digits, B02 to B20, so they sort as text in the order of their
        // numbers. With B01 and B21 that makes 21 biscuits.
        for (int number = 2; number <= 20; ++number)
            addGoods(QString("B%1").arg(number, 2, 10, QChar('0')), QString("餅%1").arg(number), "餅乾", 10);
        addGoods("B21", "萬豐手工蘇打餅乾禮盒 330g", "餅乾", 10);
    }

    // Each article starts with a stock of 10, the figure from which the expected stock after a
    // sale is counted.
    void addGoods(const QString& code, const QString& name, const QString& category, int price) {
        firm.add(goods::table, {{goods::goodno, code},
                                {goods::goodname, name},
                                {goods::kindno, category},
                                {goods::listprice, price},
                                {goods::quantity, 10}});
    }
};

TEST_F(SalesScreenStories, TilesOfACategorySellOnTheSlipARepeatTouchRaisesTheLineAndTheSavedSlipMovesStock) {
    firm.settings.set(setting::touchAddsToSameLine, true);
    // The tea has a picture in the working folder: its tile shows it, and so does the screen once it is touched.
    QImage photo(8, 8, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled. The folder has to exist before the
    // save, as QImage does not create it.
    photo.fill(Qt::red);
    ASSERT_TRUE(QDir(firm.folder.path()).mkpath("jpg") && photo.save(firm.folder.filePath("jpg/tea.png")));
    transacted(firm.store, [&] {
        // The stored path has a backslash while the file was saved under `jpg/tea.png`, so the
        // tile shows its picture only if the screen copes with that separator.
        firm.store.update(goods::table, {{goods::photopath, "jpg\\tea.png"}}, goods::goodno == "G1");
    });
    clerk.open("touchsale");
    // True means that the tile has no picture, so the expectation for the tea, which has one, is
    // EXPECT_FALSE. The control named must be a button, since the result of the cast is used
    // directly.
    const auto pictureOf = [this](const char* tile) {
        return qobject_cast<QAbstractButton*>(clerk.form().control(tile)->widget())->icon().isNull();
    };
    EXPECT_FALSE(pictureOf("thobj1"));
    EXPECT_TRUE(pictureOf("thobj2"));
    EXPECT_FALSE(clerk.sees("image3"));
    // A category without goods offers nothing.
    EXPECT_EQ(clerk.text("kbtn1"), "▶飲料");
    EXPECT_EQ(clerk.text("kbtn2"), "餅乾");
    EXPECT_FALSE(clerk.sees("kbtn3"));
    EXPECT_EQ(clerk.text("thobj1"), "紅茶\n30.00");
    EXPECT_FALSE(clerk.sees("thobj3"));

    // The third touch finds the tea's line again because same-line adding is on: two lines result,
    // with quantities 2 and 1, and the tea is current once more.
    clerk.click("thobj1").click("thobj2").click("thobj1");
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("紅茶", "綠茶"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2.00", "1.00"));
    EXPECT_EQ(clerk.text("stextbox1"), "紅茶");
    EXPECT_TRUE(clerk.sees("image3"));
    clerk.photograph("touchsale-picture");
    // The figures follow from 2 × 30 + 1 × 25 = 85, with no tax added: two lines, three pieces in
    // all, and 2.00 for the tea touched last.
    EXPECT_EQ(clerk.text("stextbox10"), "2.00");
    EXPECT_EQ(clerk.text("getkey6"), "85");
    EXPECT_EQ(clerk.text("stextbox3"), "85");
    EXPECT_EQ(clerk.text("stextbox8"), "2");
    EXPECT_EQ(clerk.text("stextbox9"), "3.00");

    // Twenty-one biscuits on twenty tiles: nineteen a page, and the paging tiles.
    clerk.click("kbtn2");
    EXPECT_EQ(clerk.text("kbtn2"), "▶餅乾");
    EXPECT_TRUE(clerk.sees("thobj19"));
    EXPECT_FALSE(clerk.sees("thobj20"));
    EXPECT_FALSE(clerk.canUse("thobjprior"));
    clerk.click("thobjnext");
    // A long name is broken where the tile is full, at a blank where there is one.
    EXPECT_EQ(clerk.text("thobj2"), "萬豐手工蘇打餅\n乾禮盒 330g\n10.00");
    EXPECT_FALSE(clerk.sees("thobj3"));
    // Going back a page matters here: on the second page the first tile is B20, on the first it is
    // B01 at 50, which the total below counts on.
    clerk.click("thobjprior").click("thobj1").photograph("touchsale");
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("紅茶", "綠茶", "蘇打餅"));

    clerk.keys("{F3}");
    EXPECT_EQ(clerk.formName(), "output");
    // The blank row stands in when nothing was stored, so the comparisons below fail as ordinary
    // expectations instead of reading an empty optional.
    const Row slip = firm.store.first(from(outp::table)).value_or(Row(outp::table));
    EXPECT_EQ(clerk.text("fgetkey1"), slip[outp::tradeno]);
    // 85 for the teas and 50 for the biscuit. Each stock of 10 falls by the quantity sold: 2, 1
    // and 1.
    EXPECT_EQ(slip[outp::tamount], 135);
    EXPECT_EQ(firm.store.count(from(opitem::table)), 3);
    EXPECT_THAT((std::vector{stockOf("G1"), stockOf("G2"), stockOf("B01")}), ElementsAre(8, 9, 9));
}

// A clerk who may use the screen but not the slip form sells once: the sale is stored, and the next one starts.
TEST_F(SalesScreenStories, AClerkWhoMayNotOpenTheSlipFormSellsOnce) {
    firm.settings.set(setting::userRights, true);
    // The slip form and the user's rights must name the same cell, {4, 1}, and the rights setting
    // must be on; together they keep this clerk out of `output`.
    clerk.forms().assignCell("output", {4, 1});
    firm.session.user.cellRights[{4, 1}] = Rights::none();
    clerk.open("touchsale").click("thobj1").keys("{F3}");
    // The screen stays where it is instead of giving way to the slip form, and its empty grid
    // shows that the stored sale is not still on the slip, where a second F3 could save it again.
    EXPECT_EQ(clerk.formName(), "touchsale");
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    EXPECT_EQ(stockOf("G1"), 9);
    EXPECT_TRUE(clerk.column("goodname").isEmpty());
}

TEST_F(SalesScreenStories, TheCurrentLineTakesAnEditedQuantityAndPriceAPackageAndTheInvoiceTypeItsTax) {
    // A message is announced before the action that raises it. F3 on a slip without lines brings
    // this one, and the edit button stays disabled until there is a line to edit.
    clerk.open("touchsale").expect("尚未點選商品").keys("{F3}");
    EXPECT_FALSE(clerk.canUse("shape9"));
    clerk.click("thobj1").click("thobj2");
    // A line touched in the grid is the one edited.
    clerk.clickCell(0, "tradeqty").click("shape9");
    ASSERT_EQ(clerk.formName(), "tsaleqty");
    clerk.photograph("tsaleqty").fill("getkey1", "3").fill("getkey2", "28").click("okbtn");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("3.00", "1.00"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("28.00", "25.00"));
    EXPECT_EQ(clerk.text("stextbox3"), "109");

    // 三聯 adds 5% tax to the figures.
    clerk.click("invbtn");
    EXPECT_EQ(clerk.text("getkey11"), "三聯");
    EXPECT_EQ(clerk.text("getkey7"), "5");
    EXPECT_EQ(clerk.text("stextbox3"), "114");
    clerk.click("invbtn");
    EXPECT_EQ(clerk.text("stextbox3"), "109");

    // Goods flagged for it offer their package prices, and the touched one prices the line.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::pgmark, 1}}, goods::goodno == "G2"); });
    // The flag and the prices are written while the sales screen is already open, so the next
    // touch has to take them from the store.
    firm.add(gpprice::table, {{gpprice::goodno, "G2"},
                              {gpprice::gpname1, "單瓶"},
                              {gpprice::gprice1, 25},
                              {gpprice::gpname2, "六入"},
                              {gpprice::gprice2, 140}});
    clerk.click("thobj2");
    ASSERT_EQ(clerk.formName(), "tsalepack");
    EXPECT_EQ(clerk.text("gbtnk2"), "六入\n140.00");
    clerk.photograph("tsalepack").click("gbtnk2");
    // The package becomes a line of its own at 140 beside the single bottle at 25, and the total
    // goes from 109 to 249.
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("28.00", "25.00", "140.00"));
    EXPECT_EQ(clerk.text("stextbox3"), "249");

    // With 7:255 each touch opens the edit for its line; a quantity of 0 is refused.
    firm.settings.set(setting::touchOpensQuantityAndPrice, true);
    clerk.click("thobj1");
    ASSERT_EQ(clerk.formName(), "tsaleqty");
    // The refused quantity leaves the edit open, which is why it is closed by hand. Closing it
    // keeps the touched line with its quantity of 1, the fourth in the column.
    clerk.fill("getkey1", "0").expect("數量必須大於零").click("okbtn");
    clerk.click("closebtn");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("3.00", "1.00", "1.00", "1.00"));
}

TEST_F(SalesScreenStories, OnTheServersTablesTheTilesAreTheServersAndEachTouchAddsALine) {
    NEEDS_TEST_SERVER();
    // The server gets its own category and goods, none of which the fixture's local tables hold,
    // so what the tiles show tells which store they were read from.
    Store& server = giveServer(firm, {&goods::table, &ctm::table, &endsales::table, &cgitem::table, &bom::table,
                                      &bitem::table, &kind::table, &possch::table});
    transacted(server,
               [&] { server.insert(kind::table, Row(kind::table).set(kind::line_no, "S").set(kind::kindno, "咖啡")); });
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table)
                                        .set(goods::goodno, "S1")
                                        .set(goods::goodname, "拿鐵")
                                        .set(goods::kindno, "咖啡")
                                        .set(goods::listprice, 60));
    });
    firm.settings.set(setting::shopFrontOnServer, true);
    firm.settings.set(setting::touchAddsToSameLine, true); // not read on the server's tables
    clerk.open("touchsale");
    EXPECT_EQ(clerk.text("kbtn1"), "▶咖啡");
    // The local shop would show a second category here; a single button proves that its categories
    // are not mixed in.
    EXPECT_FALSE(clerk.sees("kbtn2"));
    // Two touches give two lines of 60 although same-line adding is on, and the total is 120.
    clerk.click("thobj1").click("thobj1");
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("拿鐵", "拿鐵"));
    EXPECT_THAT(clerk.column("gamount"), ElementsAre("60", "60"));
    EXPECT_EQ(clerk.text("stextbox3"), "120");
}

} // namespace
} // namespace qnvex::salesdocs::touch
