/*
 * Works the touch ordering screen, form output4, as a clerk would, by clicks and keys, and checks
 * the tiles, the grid, the figures and what is stored. The fixture fills a small shop, and a story
 * changes settings or rows before the screen opens or while it is open. A touch on a goods tile
 * adds a line at once, opens a window that must be confirmed first, or brings a message. F3 saves
 * the order as a slip and goes on to the form output. A message has to be announced with expect
 * before the step that raises it.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "masterdata/forms.h"
#include "platform/dbf/reader.h"
#include "salesdocs/forms.h"
#include "salesdocs/shop_front_story.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/promotion5.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmgs.h"
#include "schema/tables/qkmmgt.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktst.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/qktstgi.h"
#include "schema/tables/qktstm.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/customer_screen/customer_screen.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch {
namespace {

using testing::ElementsAre;

/// A shop front of two menus: noodles in eleven categories, one of them with a sized and flavoured bowl and a set
/// meal, and drinks.
struct OrderingStories : ShopFrontStory {
    OrderingStories() {
        firm.settings.set(setting::defaultTaxType, 1); // a duplicate invoice: no tax added
        // The stock of 10 is what the saved slip is measured against.
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 30}, {"G3", 20}})
            firm.add(goods::table, {{goods::goodno, code}, {goods::listprice, price}, {goods::quantity, 10}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "王先生"}});
        for (const auto& [menu, name] : {std::pair("M1", "麵食"), {"M2", "飲料"}})
            firm.add(qkmenu::table, {{qkmenu::tsmno, menu}, {qkmenu::tsmname, name}});
        // Eleven is one more than the category tiles can show, so the screen has to page. Goods
        // are put in category 1 alone.
        for (int category = 1; category <= 11; ++category)
            firm.add(qkmmk::table, {{qkmmk::tsmno, "M1"},
                                    {qkmmk::pkno, category},
                                    {qkmmk::line_no, category},
                                    {qkmmk::mkdname, QString("類%1").arg(category)}});
        // The marks decide what a touch does: sizes or flavours open tsbomadd1, a set meal opens
        // tsbomadd2, and the tea, with neither, is ordered at once.
        goodsRow(1, "G1", "牛肉麵", {{qkmmg::sizeqty, 2}, {qkmmg::tstqty, 1}});
        // Another tile of the same goods G1, so selling the bowl and the meal takes two from one
        // stock.
        goodsRow(2, "G1", "牛肉麵套餐", {{qkmmg::pakmark, 1}, {qkmmg::pakqty, 1}});
        goodsRow(3, "G2", "紅茶", {{qkmmg::listprice, 30}});
        // gpkno 1 ties the sizes to goods row 1. Their own prices, 100 and 120, take the place of
        // the goods' list price.
        for (const auto& [row, name, price] : {std::tuple(1, "小碗", 100), {2, "大碗", 120}})
            firm.add(qkmmgs::table, {{qkmmgs::tsmno, "M1"},
                                     {qkmmgs::kpkno, 1},
                                     {qkmmgs::gpkno, 1},
                                     {qkmmgs::pkno, row},
                                     {qkmmgs::line_no, row},
                                     {qkmmgs::sizename, name},
                                     {qkmmgs::listprice, price}});
        // The flavours hang on a chain: this row ties goods row 1 to the group HOT, and the
        // group's choices, with what they add, are in qktstm.
        firm.add(qkmmgt::table,
                 {{qkmmgt::tsmno, "M1"}, {qkmmgt::kpkno, 1}, {qkmmgt::gpkno, 1}, {qkmmgt::gtstno, "HOT"}});
        firm.add(qktst::table, {{qktst::gtstno, "HOT"}, {qktst::gtstname, "辣度"}});
        firm.add(qktstm::table,
                 {{qktstm::gtstno, "HOT"}, {qktstm::pkno, 1}, {qktstm::tstname, "加辣"}, {qktstm::addprice, 10}});
        // The set meal is chained the same way: goods row 2 leads to the group SIDE and from there
        // to its items.
        firm.add(qkmmgp::table, {{qkmmgp::tsmno, "M1"},
                                 {qkmmgp::kpkno, 1},
                                 {qkmmgp::gpkno, 2},
                                 {qkmmgp::gtstno, "SIDE"},
                                 {qkmmgp::pkname, "附餐"}});
        firm.add(qktstg::table, {{qktstg::gtstno, "SIDE"}});
        // The item has a goods number of its own, G3, so that saving the slip takes it out of
        // stock too.
        firm.add(qktstgi::table, {{qktstgi::gtstno, "SIDE"},
                                  {qktstgi::pkno, 1},
                                  {qktstgi::pkgoodname, "綠茶"},
                                  {qktstgi::goodno, "G3"},
                                  {qktstgi::addprice, 5}});
    }

    // The row number serves as key and as position, which is why row 3 is found on tile gbtn3.
    // Sizes, flavours and set items are not made here; a row marked for them needs them added
    // beside it.
    void goodsRow(int row, const QString& code, const QString& name, std::vector<std::pair<ColumnDef, Value>> marks) {
        marks.insert(marks.end(), {{qkmmg::tsmno, "M1"},
                                   {qkmmg::kpkno, 1},
                                   {qkmmg::pkno, row},
                                   {qkmmg::line_no, row},
                                   {qkmmg::goodno, code},
                                   {qkmmg::goodname2, name}});
        firm.add(qkmmg::table, marks);
    }
};

TEST_F(OrderingStories, AClerkPagesThroughMenusAndCategoriesAndOrdersAPlainGoods) {
    // The drinks' tile has a red background of its own, as a colour number of the platform.
    transacted(firm.store, [&] {
        firm.store.update(qkmenu::table, {{qkmenu::tsmbcolor, 255}}, qkmenu::tsmno == "M2");
    });
    clerk.open("output4");
    // The platform's colour numbers keep red in the lowest byte: 255 is red 255, green 0, blue 0,
    // which the style sheet writes as #ff0000.
    EXPECT_EQ(clerk.form().control("mbtn2")->widget()->styleSheet(), "background-color:#ff0000;");
    EXPECT_EQ(clerk.form().control("mbtn1")->widget()->styleSheet(), "");
    EXPECT_EQ(clerk.text("mbtn1"), "麵食");
    EXPECT_EQ(clerk.text("mbtn2"), "飲料");
    EXPECT_FALSE(clerk.sees("mbtnnext"));
    // Eleven categories on ten tiles: nine a page, and the paging tiles.
    EXPECT_EQ(clerk.text("kbtn1"), "類1");
    EXPECT_TRUE(clerk.sees("kbtn9"));
    EXPECT_FALSE(clerk.sees("kbtn10"));
    // On the first page there is nothing to go back to.
    EXPECT_FALSE(clerk.canUse("kbtnprior"));
    clerk.click("kbtnnext");
    // The second page holds the two categories left over, 10 and 11, so its third tile is hidden.
    EXPECT_EQ(clerk.text("kbtn1"), "類10");
    EXPECT_FALSE(clerk.sees("kbtn3"));
    // Back on the first page, category 1 is picked because the goods are there.
    clerk.click("kbtnprior").click("kbtn1");
    EXPECT_EQ(clerk.text("gbtn3"), "紅茶\n30");
    clerk.click("gbtn3").click("gbtn3");
    // A second touch on the same tile adds a line of its own and does not raise the quantity of
    // the first.
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("紅茶", "紅茶"));
    // The order's amount, 2 × 30. The box checked after it is the quantity.
    EXPECT_EQ(clerk.text("stextbox3"), "60");
    EXPECT_EQ(clerk.text("stextbox5"), "2.00");
    clerk.photograph("output4-paged");
    clerk.click("clearbtn");
    EXPECT_TRUE(clerk.column("goodname2").isEmpty());
    EXPECT_EQ(clerk.text("stextbox3"), "0");
}

TEST_F(OrderingStories, ASizeAFlavourAndASetMealAreChosenInTheirWindowsAndTheSavedSlipMovesStock) {
    // No category is touched first: the screen opens with the goods of the first category on its
    // tiles.
    clerk.open("output4").click("gbtn1");
    EXPECT_EQ(clerk.formName(), "tsbomadd1");
    EXPECT_EQ(clerk.text("gbtns2"), "大碗\nNT$120.00");
    clerk.click("gbtns2").click("gbtnoi1").photograph("tsbomadd1");
    // A ticked tile carries a check mark before its name and shows what it adds.
    EXPECT_EQ(clerk.text("gbtnoi1"), "✔加辣\n+10.00");
    clerk.click("okbtn");
    EXPECT_EQ(clerk.formName(), "output4");

    clerk.click("gbtn2");
    EXPECT_EQ(clerk.formName(), "tsbomadd2");
    clerk.click("gbtnpi1").click("okbtn");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵", "牛肉麵套餐", "-綠茶"));
    // The bowl is the large size with its flavour, 120 + 10. The meal is the goods' 100 with the
    // tea's 5 on top, so the tea's own line stands at 0 and is not charged twice.
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("130.00", "105.00", "0.00"));
    EXPECT_EQ(clerk.text("stextbox3"), "235");
    clerk.photograph("output4");

    // A window left without OK orders nothing.
    clerk.click("gbtn1").click("gbtns1").click("closebtn");
    // The small size was picked before the window was closed, and still the order has its three
    // lines.
    EXPECT_EQ(clerk.column("goodname2").size(), 3);

    clerk.fill("fgetkey2", "C1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "output");
    // The empty row stands in when no slip was saved, so that the checks below fail with a message
    // instead of reading a missing value.
    const Row slip = firm.store.first(from(outp::table)).value_or(Row(outp::table));
    EXPECT_EQ(slip[outp::ctmno], "C1");
    EXPECT_EQ(clerk.text("fgetkey1"), slip[outp::tradeno]);
    EXPECT_EQ(firm.store.count(from(opitem::table)), 3);
    // G1 was sold as the bowl and as the meal, 10 - 2 = 8, and the tea of the set meal once, 10 -
    // 1 = 9.
    EXPECT_THAT((std::vector{stockOf("G1"), stockOf("G3")}), ElementsAre(8, 9));
    // No discount, as every other slip says it.
    for (const Row& line : firm.store.fetch(from(opitem::table)))
        EXPECT_EQ(line[opitem::discrate], 100) << line[opitem::goodno].toStdString();
}

TEST_F(OrderingStories, TheOptionWindowsShowWhatIsChosenAndWhatItAddsBeforeOk) {
    // A second flavour with a fraction in its price, so that the rounded text and the exact sum
    // can be told apart.
    firm.add(qktstm::table, {{qktstm::gtstno, "HOT"},
                             {qktstm::pkno, 2},
                             {qktstm::line_no, 2},
                             {qktstm::tstname, "加蛋"},
                             {qktstm::addprice, 2.5_d}});
    clerk.open("output4").click("gbtn1");
    // One touch and the four boxes expected after it. The steps are not independent: each goes on
    // from what the earlier ones left chosen.
    struct Step {
        const char* touched; // nothing: as the window opens
        const char *size, *sizePrice, *flavours, *flavourPrice;
    };
    // A size replaces the one chosen before, and a second touch on it takes it away. Flavours add
    // up, 10 + 2.5 = 12.5, and a second touch unticks one without disturbing the others. Size and
    // flavours do not affect each other's boxes.
    const Step steps[] = {
        {"", "", "0.00", "", "0.00"},
        {"gbtns2", "大碗", "120.00", "", "0.00"},
        {"gbtnoi1", "大碗", "120.00", "加辣(+10)", "10.00"},
        // An added price of 2.5 shows as (+3) and counts 2.5.
        {"gbtnoi2", "大碗", "120.00", "加辣(+10),加蛋(+3)", "12.50"},
        {"gbtns1", "小碗", "100.00", "加辣(+10),加蛋(+3)", "12.50"},
        {"gbtns1", "", "0.00", "加辣(+10),加蛋(+3)", "12.50"},
        {"gbtnoi1", "", "0.00", "加蛋(+3)", "2.50"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.touched);
        if (*step.touched)
            clerk.click(step.touched);
        EXPECT_EQ(clerk.text("stextbox1"), step.size);
        EXPECT_EQ(clerk.text("stextbox3"), step.sizePrice);
        EXPECT_EQ(clerk.text("stextbox2"), step.flavours);
        EXPECT_EQ(clerk.text("stextbox4"), step.flavourPrice);
    }
    // The last step left the egg as the only choice, so the large bowl comes to 120 + 2.5 = 122.5.
    clerk.click("gbtns2").photograph("tsbomadd1-chosen").click("okbtn");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("122.50"));

    // The set meal's window shows its items and what they add.
    clerk.click("gbtn2").click("gbtnpi1");
    EXPECT_EQ(clerk.text("stextbox1"), "綠茶(+5)");
    EXPECT_EQ(clerk.text("stextbox3"), "5.00");
    clerk.click("closebtn");
}

TEST_F(OrderingStories, TheKeysReachEveryTileAndEnterTouchesIt) {
    clerk.open("output4");
    // Presses Tab until the cursor stands on the tile, and not at all if it is there already. The
    // limit of 40 ends the loop when a tile cannot be reached, and the check after it then reports
    // where the cursor stopped.
    const auto tabTo = [this](const QString& tile) {
        for (int step = 0; step < 40 && clerk.cursor() != tile; ++step)
            clerk.keys("{Tab}");
        EXPECT_EQ(clerk.cursor(), tile);
    };
    tabTo("kbtnnext");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("kbtn1"), "類10");
    tabTo("kbtnprior");
    clerk.keys("{Enter}");
    tabTo("kbtn1");
    clerk.keys("{Enter}");
    tabTo("gbtn3");
    // The cursor stays on the tile after an order, so the second Enter orders the same goods
    // again.
    clerk.keys("{Enter}{Enter}");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("紅茶", "紅茶"));
    // The size window opens on its first tile; F3 confirms it.
    tabTo("gbtn1");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "gbtns1");
    // Tab goes from the small size to the large one and Enter chooses it; the name then stands in
    // the line's remark.
    clerk.keys("{Tab}{Enter}{F3}");
    EXPECT_THAT(clerk.column("rem"), ElementsAre("", "", "大碗"));
    // The same key that confirmed the window saves the order once the screen itself is in front.
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.formName(), "output");
}

TEST_F(OrderingStories, AScreenWithoutAWarehouseSaysSoAsItOpensAndSavesNothing) {
    firm.settings.set(setting::cashierWarehouse, "");
    // The warning comes while the form opens, so it has to be expected before open is called.
    clerk.expect("前台庫別未設定,銷貨無法存檔,請檢查").open("output4");
    // The missing warehouse does not stop the clerk from ordering; it is the save that is refused,
    // with a text of its own.
    clerk.click("kbtn1").click("gbtn3");
    clerk.expect("未輸入庫別,故不可存檔").fill("fgetkey2", "C1").keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(outp::table)));
}

TEST_F(OrderingStories, AnEmptyOrderAndAnUnknownCustomerAreNotSaved) {
    clerk.open("output4");
    clerk.expect("尚未點餐").keys("{F3}");
    // The message comes as soon as the code is entered. It comes again at F3, because the wrong
    // code is still in the field.
    clerk.click("gbtn3").expect("無此客戶代號").fill("fgetkey2", "NOONE");
    clerk.expect("無此客戶代號").keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(outp::table)));
    // After a refused save the clerk stays on the ordering screen.
    EXPECT_EQ(clerk.formName(), "output4");
}

TEST_F(OrderingStories, TheKeypadTheInvoiceTypeAndAnAddOnOfferFollowTheGoodsOrdered) {
    // With kbmark set, a touch on the tea asks for its quantity on the keypad before a line is
    // added.
    transacted(firm.store, [&] { firm.store.update(qkmmg::table, {{qkmmg::kbmark, 1}}, qkmmg::pkno == 3); });
    clerk.open("output4").click("gbtn3");
    EXPECT_EQ(clerk.formName(), "tqtyadd");
    clerk.photograph("tqtyadd").fill("getkey1", "3").click("okbtn");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("3.00"));
    EXPECT_EQ(clerk.text("stextbox3"), "90");
    // 三聯 adds 5% tax to the figures.
    clerk.click("invbtn");
    EXPECT_EQ(clerk.text("getkey11"), "三聯");
    EXPECT_EQ(clerk.text("getkey7"), "5");
    // 90 × 5% = 4.5, rounded up to 5, so 95.
    EXPECT_EQ(clerk.text("stextbox3"), "95");
    // The quantity button opens the keypad for the current line.
    clerk.click("shape7").fill("getkey1", "2").click("okbtn");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2.00"));

    // Two teas earn a third at half price, offered in the add-on window: the two ordered count.
    firm.settings.set(setting::orderingQuantityPromotions, true);
    // Changed while the screen is open, and the next touch already follows it: the tea is ordered
    // without the keypad.
    transacted(firm.store, [&] { firm.store.update(qkmmg::table, {{qkmmg::kbmark, 0}}, qkmmg::pkno == 3); });
    Row promotion(promotion2::table);
    // The terms read: two of goods row 3 earn one more of the same row at 50%. The wide dates and
    // the end at 23:59 keep the promotion in force whenever the test runs.
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{{"tsmno", "M1"},
                                                                                {"gpkno", 3},
                                                                                {"begdate", Date(2000, 1, 1)},
                                                                                {"enddate", Date(2099, 12, 31)},
                                                                                {"endhour", 23},
                                                                                {"endmin", 59},
                                                                                {"tradeqty", 2},
                                                                                {"tsmno2", "M1"},
                                                                                {"gpkno2", 3},
                                                                                {"tradeqty2", 1},
                                                                                {"promdis", 50}})
        promotion.setValue(name, value);
    transacted(firm.store, [&] { firm.store.insert(promotion2::table, promotion); });
    clerk.click("gbtn3");
    EXPECT_EQ(clerk.formName(), "getitemg");
    clerk.photograph("getitemg").click("okbtn");
    // The first line stands for two teas, the second is the new touch, and the third is the add-on
    // at 30 × 50% = 15, marked 促.
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("紅茶", "紅茶", "紅茶"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("30.00", "30.00", "15.00"));
    EXPECT_THAT(clerk.column("okind"), ElementsAre("", "", "促"));
}

TEST_F(OrderingStories, TheSecondScreenListsTheLinesOfATouchAndShowsTheCurrentLineAndTheTotal) {
    namespace screen = trade::customer_screen;
    firm.settings.set(setting::customerDisplayPort, 2);
    firm.settings.set(setting::orderingCustomerScreenLines, true);
    // Stopping the bowl gives a touch that is refused before the first one that succeeds.
    transacted(firm.store, [&] { firm.store.update(qkmmg::table, {{qkmmg::stopmark, 1}}, qkmmg::pkno == 1); });
    clerk.open("output4").expect("此商品已停售").click("gbtn1");
    EXPECT_FALSE(QFile::exists(screen::linesPath(firm.session.folder))); // a refused goods shows nothing
    clerk.click("gbtn2").click("gbtnpi1").click("okbtn");

    // The second screen is fed through two dbf files in the session's folder, which are read back
    // here with the columns that the screen declares.
    const WorkTable entries = dbf::read(screen::linesPath(firm.session.folder), screen::lineColumns());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].value("goodname2").toText(), "牛肉麵套餐");
    EXPECT_EQ(entries[1].value("goodname2").toText(), "-綠茶");
    EXPECT_EQ(entries[1].value("okind").toText(), "附");
    const WorkTable state = dbf::read(screen::statePath(firm.session.folder), screen::stateColumns());
    ASSERT_EQ(state.size(), 1);
    // The current line is the meal that was touched, not the item line added after it.
    EXPECT_EQ(state[0].value("scr_line1").toText(), "牛肉麵套餐");
    // The item's line is counted here along with the meal's. The amount is 100 + 5.
    EXPECT_EQ(state[0].value("itemcount").toDecimal(), 2);
    EXPECT_EQ(state[0].value("tamount").toDecimal(), 105);
}

TEST_F(OrderingStories, ACombinationOffersItsGoodsToTickAndTheTickedAreAdded) {
    firm.settings.set(setting::orderingCombinationPromotions, true);
    Row promotion(promotion5::table);
    // Ordering one of goods row 3 offers goods row 1 at a fixed price of 80.
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{{"promno", "C1"},
                                                                                {"tsmno", "M1"},
                                                                                {"gpkno", 3},
                                                                                {"begdate", Date(2000, 1, 1)},
                                                                                {"enddate", Date(2099, 12, 31)},
                                                                                {"endhour", 23},
                                                                                {"endmin", 59},
                                                                                {"line_no", 1},
                                                                                {"tradeqty", 1},
                                                                                {"tsmno2", "M1"},
                                                                                {"gpkno2", 1},
                                                                                {"tradeqty2", 1},
                                                                                {"promprice", 80}})
        promotion.setValue(name, value);
    transacted(firm.store, [&] { firm.store.insert(promotion5::table, promotion); });
    clerk.open("output4").click("gbtn3");
    // The combination window comes up by itself after the tea is ordered.
    ASSERT_EQ(clerk.formName(), "getqkmenui2");
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("牛肉麵"));
    EXPECT_THAT(clerk.column("promprice"), ElementsAre("80.00"));
    // The goods are offered unticked. Space ticks the row under the cursor, and OK adds what is
    // ticked.
    clerk.photograph("getqkmenui2").keys("{Space}").click("okbtn");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("紅茶", "牛肉麵"));
    // The bowl costs the combination's 80 instead of its 100, and its size window does not come up
    // on this way.
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("30.00", "80.00"));
}

} // namespace
} // namespace qnvex::salesdocs::touch
