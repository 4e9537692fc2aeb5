// The front desk's masters as their readers see them: what a clerk saves in the promotions and the withdrawn goods
// prices or refuses a line alike on the touch screens, at the till and on the sales slip.

#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "masterdata/forms.h"
#include "salesdocs/cashier/cashier_form.h"
#include "salesdocs/forms.h"
#include "salesdocs/touch_ordering/item_tile.h"
#include "schema/tables/bom.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/posgset.h"
#include "schema/tables/prom1.h"
#include "schema/tables/prom2.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/server_firm.h"
#include "support/transacted.h"
#include "touch_ordering/scripted_windows.h"
#include "trade/document/refusals.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;

/// G1, tea at 100, sold from W1 at the till and on slips, and on menu M as its goods 1.
struct FrontDesk : testing::Test {
    // Only G1 gets a name, a menu entry and a row of stock in W1. G2 and Z exist just as goods, so
    // a test that needs more of them must add it.
    FrontDesk() {
        // The first element spells out its pair type and the braced ones after it take theirs from
        // it, so a new entry needs no type but has to stay behind the first.
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 50}, {"Z", 0}})
            firm.add(goods::table, {{goods::goodno, code},
                                    {goods::goodname, code == QString("G1") ? "紅茶" : ""},
                                    {goods::listprice, price},
                                    {goods::quantity, 10}});
        for (const char* customer : {"9999", "C1"})
            firm.add(ctm::table, {{ctm::ctmno, customer}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 10}});
        // The keys M, 1 and 1 are repeated by the tiles built further down. If they change here,
        // those tiles no longer point at this row.
        firm.add(qkmmg::table, {{qkmmg::tsmno, "M"},
                                {qkmmg::kpkno, 1},
                                {qkmmg::pkno, 1},
                                {qkmmg::goodno, "G1"},
                                {qkmmg::goodname2, "古早味紅茶"},
                                {qkmmg::listprice, 100}});
        settings.set(setting::cashierWarehouse, "W1");
        settings.set(setting::cashierDiscountGoods, "Z");
        // Timed promotions have two switches, one for the touch sales, the till and the slip, the
        // other for the ordering screen. Both are on here so that the four readers can be expected
        // to agree.
        settings.set(setting::touchTimedPromotions, true);
        settings.set(setting::orderingTimedPromotions, true);
        settings.set(setting::amountDecimals, 0);
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// Promotion P1 of December, all day: the header's terms and one line of G1 at `line`.
    Clerk& typePromotion(const QString& line) {
        // {Alt+A} starts a new record, P1 goes into its key and {Enter} moves on to the name. The
        // remaining header fields are filled by name, and the starting hour and minute are left as
        // the form gives them.
        clerk.open("prom1").keys("{Alt+A}P1{Enter}年終特賣");
        clerk.fill("begdate", "2026/12/01").fill("enddate", "2026/12/31").fill("endhour", "23").fill("endmin", "59");
        // Through the ten day flags into the lines.
        return clerk.keys(QString("{Enter}").repeated(10)).keys(line).photograph();
    }
    // The answer has to be waiting before {F3} is pressed, because the question comes up during
    // that key. Answering no leaves the form standing on the saved record, which is why tests can
    // go straight on with {Alt+E} or {Alt+D}.
    void saveRecord() { clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    /// What each reader makes of one G1 at `now`: the item tile, the ordering button by its menu keys, the till and
    /// the sales slip, each its price or, where it refuses the goods, the text that it says.
    std::vector<QString> sold(const DateTime& now, const QString& refused = {}) {
        // The results keep a fixed order of tile, ordering button, till and slip, and the
        // expectations list their four values in the same order.
        std::vector<QString> prices;
        // Runs one sale and appends exactly one entry, either the price without decimals or the
        // message of the refusal thrown. Other exceptions pass through and fail the test.
        const auto priced = [&](const std::function<Decimal()>& sell) {
            try {
                prices.push_back(sell().toFixed(0));
            } catch (const Refusal& refusal) {
                prices.push_back(refusal.message());
            }
        };
        touch::ScriptedWindows windows;
        // Brings a shown price to its whole part, so "80.00" becomes "80". A blank or zero price
        // means that the goods were not entered and becomes the text of `refused`. Where no
        // refusal is expected that text is empty, which matches none of the expected prices.
        const auto seen = [&](const QString& price) {
            const QString whole = price.section('.', 0, 0);
            return whole.isEmpty() || Decimal::leading(whole).isZero() ? refused : whole;
        };
        // The tile tells of goods sold on other days, and totals on.
        if (refused == refusals::promotedOnOtherDays)
            firm.prompter.expect(refused);
        // For goods sold on other days the tile speaks through the prompter and throws nothing, so
        // the order may stay without lines. The zero returned then is turned into the refusal by
        // `seen`.
        priced([&] {
            touch::Order order;
            touch::touchItem(firm.session, order, {.code = "G1"}, windows, now);
            return order.lines.empty() ? Decimal() : order.lines[0][opitem::saleprice];
        });
        prices.back() = seen(prices.back());
        // The ordering button reports a refusal by throwing it, so its message is compared as it
        // stands. The tile's category and goods row match the fixture's menu row, and at(0) fails
        // the test if the goods were neither entered nor refused.
        priced([&] {
            touch::Order order;
            const touch::Tile tile{.menu = "M", .category = 1, .goodsRow = 1, .goodno = "G1", .goodname = "紅茶"};
            touch::orderGoods(firm.session, order, tile, {}, windows, now);
            return order.lines.at(0)[opitem::saleprice];
        });
        clerk.open("output3");
        // The till reads the time from its own clock, so the clock is replaced before goods are
        // entered; otherwise the price would depend on the day the test runs. The cast to a
        // reference throws if another form is in front.
        dynamic_cast<cashier::CashierForm&>(clerk.form()).sale.clock = [now] { return now; };
        if (!refused.isEmpty())
            clerk.expect(refused);
        clerk.keys("G1{Enter}");
        // A refused item leaves the till without a row, and value(0) then gives a blank that
        // `seen` reads as refused.
        prices.push_back(seen(clerk.column("saleprice").value(0)));
        // Goods that were sold leave an unsaved sale, which {F2} clears after a question. After a
        // refusal there is nothing to abandon, so neither the key nor the question is scripted.
        if (refused.isEmpty())
            clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F2}");
        // The slip is given its day by typing the date, in the session's format, where the till
        // took it from its clock.
        clerk.keys("{F12}").open("output").keys("{Alt+A}").fill("tradedate", firm.session.format(now.date()));
        // Customer and warehouse come first, and the cursor then stands in the goods column of the
        // first line. Goods that are refused stop there, while goods that are sold go on to a
        // quantity of 1.
        clerk.keys("C1{Enter}W1{Enter}");
        if (!refused.isEmpty())
            clerk.expect(refused).keys("G1{Enter}");
        else
            clerk.keys("G1{Enter}1{Enter}");
        prices.push_back(seen(clerk.cell(0, "saleprice")));
        // Dropping the slip and closing it brings the clerk back to the form that was open before,
        // so a test can keep editing its promotion after calling this, or call it again.
        clerk.expect("是否放棄", Answer::yes).keys("{F4}{Esc}");
        return prices;
    }

    // The order of these members matters: the references and the clerk are built from `firm`, so
    // it has to be declared first, and it is then destroyed last.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

// 29 December 2026 is a Tuesday and lies inside both the promotion's 1 to 31 December and the
// withdrawal's 20 to 31 December, so a refusal on it comes from the day flags or the withdrawal
// and not from an expired promotion.
const DateTime tuesdayNoon(Date(2026, 12, 29), QTime(12, 0));

TEST_F(FrontDesk, ATimedPromotionSavedInItsFormPricesTheTilesTheTillAndTheSlip) {
    typePromotion("G1{Enter}");
    EXPECT_EQ(clerk.cell(0, "goodname2"), "古早味紅茶"); // as the menu names it
    EXPECT_EQ(clerk.cell(0, "tsmno"), "M");
    clerk.fill("promprice", "80");
    saveRecord();
    // These terms were typed into the header, yet they are read back from the line's table, which
    // shows that saving copies them onto the line.
    const Row line = *store.first(from(promotion1::table));
    EXPECT_EQ(line[promotion1::promname], "年終特賣");
    EXPECT_EQ(line[promotion1::enddate], Date(2026, 12, 31));
    EXPECT_EQ(line[promotion1::endhour], 23);
    EXPECT_EQ(line[promotion1::gpkno], 1);
    EXPECT_EQ(line[promotion1::pkno], 1);

    // 80 is the promotion's price; without it the list price of 100 would come back.
    EXPECT_THAT(sold(tuesdayNoon), ElementsAre("80", "80", "80", "80"));
}

// A promotion typed before the goods were on a menu keeps its menu keys blank: it names the goods, and every reader
// finds it by them.
TEST_F(FrontDesk, ATimedPromotionSavedBeforeTheMenuPricesTheOrderingScreenAsTheTill) {
    // The menu has to be emptied before the promotion is typed, because the form looks up the
    // goods' menu keys as the line is entered.
    transacted(store, [&] { store.remove(qkmmg::table, Condition()); });
    typePromotion("G1{Enter}");
    EXPECT_EQ(clerk.cell(0, "tsmno"), "");
    clerk.fill("promprice", "80");
    saveRecord();
    // The same menu row returns after the save, and the saved line is left untouched. The ordering
    // tile carries M, 1 and 1, which the line lacks, so it can find the promotion just by the
    // goods number.
    firm.add(qkmmg::table, {{qkmmg::tsmno, "M"},
                            {qkmmg::kpkno, 1},
                            {qkmmg::pkno, 1},
                            {qkmmg::goodno, "G1"},
                            {qkmmg::goodname2, "古早味紅茶"},
                            {qkmmg::listprice, 100}});
    EXPECT_THAT(sold(tuesdayNoon), ElementsAre("80", "80", "80", "80"));
    // Its other days refuse the goods at the ordering screen too.
    clerk.keys("{Alt+E}").click("day1").click("day10");
    saveRecord();
    const QString refused = refusals::promotedOnOtherDays;
    EXPECT_THAT(sold(tuesdayNoon, refused), ElementsAre(refused, refused, refused, refused));
}

// An edit's terms reach every line; goods that the promotion sells only on its own days are refused on the others.
TEST_F(FrontDesk, APromotionOfMondaysOnlyRefusesTheGoodsOnATuesdayEverywhere) {
    typePromotion("G1{Enter}");
    // A rate is typed here in place of a price. No reader gets as far as applying it, since the
    // four of them refuse the goods first.
    clerk.fill("promdis", "90");
    saveRecord();
    // The flags are clicked after a first save, so the line is already stored and the second save
    // has to rewrite it. Ticking them before the first save would not test that.
    clerk.keys("{Alt+E}").click("day1").click("day10");
    saveRecord();
    const Row line = *store.first(from(promotion1::table));
    EXPECT_EQ(line[promotion1::day1], 1);
    EXPECT_EQ(line[promotion1::day10], 1);
    const QString refused = refusals::promotedOnOtherDays;
    EXPECT_THAT(sold(tuesdayNoon, refused), ElementsAre(refused, refused, refused, refused));
}

TEST_F(FrontDesk, AnItemWithdrawnInItsFormIsRefusedByTheTileTheOrderingScreenTheTillAndTheSlipUntilSellingResumes) {
    // The withdrawn goods are edited as one list, so {Alt+E} opens the list and G1 is typed into a
    // line of it, with no record number to enter first.
    clerk.open("endsales").keys("{Alt+E}G1{Enter}").fill("besdate", "2026/12/20").fill("eesdate", "2026/12/31");
    clerk.photograph().expect("存檔完畢!").keys("{F3}");
    // The refusal quotes both dates as the session writes them, so the expected text is built with
    // the same format and does not depend on a particular calendar.
    const QString refused = QString(refusals::withdrawnFromSale)
                                .arg(firm.session.format(Date(2026, 12, 20)), firm.session.format(Date(2026, 12, 31)));
    EXPECT_THAT(sold(tuesdayNoon, refused), ElementsAre(refused, refused, refused, refused));
    EXPECT_EQ(store.value(endsales::line_no, from(endsales::table)), 1);

    // The dates are not changed and still cover the 29th, so the mark alone brings the price of
    // 100 back.
    clerk.open("endsales").keys("{Alt+E}").clickCell(0, "gmark").photograph("endsales resumed");
    clerk.expect("存檔完畢!").keys("{F3}");
    EXPECT_THAT(sold(tuesdayNoon), ElementsAre("100", "100", "100", "100"));
}

/// Another workstation works on the same promotion between the clerk's edit and save.
TEST_F(FrontDesk, APromotionsTermsReachTheLinesOfAnotherWorkstationAndItsDeleteStopsTheEdit) {
    typePromotion("G1{Enter}");
    clerk.fill("promprice", "80");
    saveRecord();
    clerk.keys("{Alt+E}").fill("promname", "歲末特賣");
    // The row goes straight into the store while the form is in edit, so the form has not loaded
    // it. It carries the old name and an earlier end date to make a missed update visible.
    transacted(store, [&] {
        store.insert(promotion1::table, Row(promotion1::table)
                                            .set(promotion1::promno, "P1")
                                            .set(promotion1::pkno, 2)
                                            .set(promotion1::line_no, 2)
                                            .set(promotion1::goodno, "G2")
                                            .set(promotion1::promname, "年終特賣")
                                            .set(promotion1::enddate, Date(2026, 12, 15)));
    });
    saveRecord();
    std::vector<QString> terms;
    for (const Row& line : store.fetch(from(promotion1::table).orderBy({promotion1::pkno})))
        terms.push_back(line[promotion1::goodno] + " " + line[promotion1::promname] + " " +
                        firm.session.format(line[promotion1::enddate]));
    // Both lines show the new name and 31 December, so the save reaches lines by the promotion's
    // number and not just those the form had loaded. The session writes the year 2026 as 115,
    // which is 2026 less 1911.
    EXPECT_THAT(terms, ElementsAre("G1 歲末特賣 115.12.31", "G2 歲末特賣 115.12.31"));
    // The form also shows the other workstation's line after the save, so it reads its lines again
    // from the store.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));

    clerk.keys("{Alt+E}").fill("promname", "撤銷");
    transacted(store, [&] {
        store.remove(prom1::table, prom1::promno == "P1");
        store.remove(promotion1::table, promotion1::promno == "P1");
    });
    clerk.expect("此筆資料已被其他使用者刪除").keys("{F3}");
    // The refused save must not write the lines back, or they would be left without a header.
    EXPECT_FALSE(store.any(from(promotion1::table)));

    // The refused save leaves the form in edit, so the edit has to be abandoned before the form
    // can be closed. P1 is free again and can be typed anew.
    clerk.expect("是否放棄", Answer::yes).keys("{F4}{Esc}");
    typePromotion("G1{Enter}");
    saveRecord();
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(prom1::table)) || store.any(from(promotion1::table)));
}

TEST_F(FrontDesk, APromotionSavedWhileTheFrontDeskDoesNotUseItsKindSaysWhereItIsSwitchedOn) {
    settings.set(setting::touchTimedPromotions, false);
    settings.set(setting::orderingTimedPromotions, false);
    typePromotion("G1{Enter}");
    // This notice takes the place of the usual question after a save, so `saveRecord` cannot be
    // used here. It names one settings path for each of the two switches turned off above.
    clerk.expect("促銷已存檔,但前台未啟用此類促銷,不會套用,請至下列設定啟用:\n"
                 "前檯收銀、觸控銷貨及銷貨單:精靈參數設定 › 觸控點餐 › 觸控銷貨 › 使用限時促銷\n"
                 "點餐畫面及餐廳桌位:精靈參數設定 › 觸控點餐 › 觸控點餐 › 使用限時促銷");
    clerk.keys("{F3}");
    EXPECT_TRUE(store.any(from(promotion1::table)));
    // The form stands on the promotion saved, and the clerk may leave it to switch the kind on.
    EXPECT_EQ(clerk.text("promno"), "P1");
    EXPECT_TRUE(clerk.canUse("closebtn"));

    // Where one reader uses it, the promotion does something, and the save says nothing more.
    settings.set(setting::orderingTimedPromotions, true);
    clerk.keys("{Alt+E}").fill("promname", "歲末特賣");
    saveRecord();
    EXPECT_EQ(store.value(promotion1::promname, from(promotion1::table)), "歲末特賣");
}

TEST_F(FrontDesk, AQuantityPromotionSavedInItsFormOffersItsAddOnAtTheTileTheTillAndTheSlip) {
    // Quantity promotions have a switch of their own, which the fixture leaves alone.
    settings.set(setting::touchQuantityPromotions, true);
    clerk.open("prom2").keys("{Alt+A}P2{Enter}買二加購");
    clerk.fill("begdate", "2026/12/01").fill("enddate", "2026/12/31").fill("endhour", "23").fill("endmin", "59");
    // Eight {Enter} keys lead into the lines here, against ten in the timed promotion's form. The
    // line sells one G2 at 10, where its list price is 50, for two G1.
    clerk.keys(QString("{Enter}").repeated(8)).keys("G1{Enter}").fill("tradeqty", "2").fill("goodno2", "G2");
    clerk.fill("tradeqty2", "1").fill("promprice", "10").photograph();
    saveRecord();
    const Row line = *store.first(from(promotion2::table));
    EXPECT_EQ(line[promotion2::promname], "買二加購");
    EXPECT_EQ(line[promotion2::tsmno], "M");
    EXPECT_EQ(line[promotion2::goodno2], "G2");

    touch::ScriptedWindows windows;
    touch::Order order;
    // Two touches of one G1 reach the quantity of 2 together. A single recorded offer shows that
    // the first touch did not make one.
    for (int times = 0; times < 2; ++times)
        touch::touchItem(firm.session, order, {.code = "G1"}, windows, tuesdayNoon);
    ASSERT_EQ(windows.addOns.size(), 1u);
    EXPECT_EQ(windows.addOns[0].goodno, "G2");
    EXPECT_EQ(windows.addOns[0].promotionPrice, 10);

    clerk.open("output3");
    dynamic_cast<cashier::CashierForm&>(clerk.form()).sale.clock = [] { return tuesdayNoon; };
    clerk.keys("G1{Enter}G1{Enter}");
    EXPECT_EQ(clerk.formName(), "getitemg");
    // Two bowls earn one add-on: five are not taken at its price.
    clerk.photograph("getitemg").expect("請輸入 1 至 1 的數字").fill("getkey1", "5");
    clerk.fill("getkey1", "1").click("okbtn");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G1", "G2"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("1.00", "1.00", "1.00"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("100.00", "100.00", "10.00"));
    // The mark in this column tells the add-on from the goods sold at their own price.
    EXPECT_THAT(clerk.column("okind"), ElementsAre("", "", "促"));
    // The goods that earned it earn no second one.
    clerk.keys("G1{Enter}");
    EXPECT_EQ(clerk.column("goodno").size(), 4);

    clerk.open("output").keys("{Alt+A}").fill("tradedate", firm.session.format(tuesdayNoon.date()));
    // One line with a quantity of 2 earns the add-on just as two lines of 1 did at the till. Here
    // the dialog is confirmed without typing a count, and G2 is still added.
    clerk.keys("C1{Enter}W1{Enter}G1{Enter}2{Enter}");
    EXPECT_EQ(clerk.formName(), "getitemg");
    clerk.click("okbtn").photograph("slip with add-on");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("100.00", "10.00"));
}

TEST_F(FrontDesk, AWithdrawnItemTypedAtTwoWorkstationsIsRefusedTwiceAndGoesByItsLine) {
    clerk.open("endsales").keys("{Alt+E}G1{Enter}");
    // The other workstation stores G1 after the clerk has typed it and before the clerk saves, so
    // the duplicate can be found only at the save.
    transacted(store, [&] {
        store.insert(endsales::table, Row(endsales::table).set(endsales::goodno, "G1").set(endsales::line_no, 1));
    });
    clerk.expect("貨品代號重複: G1").keys("{F3}");
    EXPECT_EQ(store.count(from(endsales::table)), 1);
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    // Abandoning the edit reads the list again, so the G1 shown now is the other workstation's
    // stored line. Deleting it and saving therefore removes that row.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    clerk.keys("{Alt+E}{Ctrl+Del}").expect("存檔完畢!").keys("{F3}");
    EXPECT_FALSE(store.any(from(endsales::table)));
}

/// The till's catalogue pad shows the pages as buttons and enters the goods touched.
TEST_F(FrontDesk, ACataloguePageSavedInItsFormIsAPadAtTheTill) {
    // G2 and G1 are the page's first and second goods. No {Enter} follows G1, so the save has to
    // take a code that is still being typed.
    clerk.open("posgset").keys("{Alt+A}P1{Enter}飲料{Enter}{Enter}G2{Enter}G1").photograph();
    saveRecord();
    EXPECT_EQ(store.value(posgset::goodno2, from(posgset::table)), "G1");

    clerk.open("output3").keys("{Ctrl+G}").photograph("catalogue pad");
    EXPECT_EQ(clerk.text("pbtn1"), "✔飲料");
    // Buttons follow the order of the page, so the second one is G1, shown with its code above its
    // name. The page holds two goods, and a third button stays hidden.
    EXPECT_EQ(clerk.text("gbtn2"), "G1\n紅茶");
    EXPECT_FALSE(clerk.sees("gbtn3"));
    clerk.click("gbtn2");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("100.00"));
    // The unsaved sale has to be dropped before {F12} leaves the till, and the clerk is then back
    // on the catalogue page for the edit below.
    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F2}{F12}");

    clerk.keys("{Alt+E}").fill("thname", "茶飲");
    transacted(store, [&] { store.remove(posgset::table, posgset::thno == "P1"); });
    clerk.expect("此筆資料已被其他使用者刪除").keys("{F3}");
    EXPECT_FALSE(store.any(from(posgset::table)));
}

/// Where the shop front works on the server, the masters' saves and deletes reach the tables its screens read there.
TEST_F(FrontDesk, OnTheServerTheOrderingScreensReadWhatTheMastersSaveHere) {
    NEEDS_TEST_SERVER();
    Store& server = giveServer(firm, {&prom1::table, &promotion1::table, &endsales::table, &goods::table, &qkmmg::table,
                                      &qkmmk::table, &ctm::table, &bom::table, &cgitem::table});
    // The fixture wrote goods and menu to the firm's own store before there was a server, so they
    // are copied over by hand. Without them the server's screens would have nothing to sell.
    for (const Row& row : store.fetch(from(goods::table)))
        transacted(server, [&] { server.insert(goods::table, row); });
    for (const Row& row : store.fetch(from(qkmmg::table)))
        transacted(server, [&] { server.insert(qkmmg::table, row); });
    settings.set(setting::shopFrontOnServer, true);
    typePromotion("G1{Enter}");
    clerk.fill("promprice", "80");
    saveRecord();
    EXPECT_EQ(server.value(promotion1::promname, from(promotion1::table)), "年終特賣");
    touch::ScriptedWindows windows;
    touch::Order order;
    const touch::Tile tile{.menu = "M", .category = 1, .goodsRow = 1, .goodno = "G1", .goodname = "紅茶"};
    // The session handed over here works on the server, so the price of 80 comes from the
    // promotion as it was stored there.
    touch::orderGoods(firm.session.onServer(), order, tile, {}, windows, tuesdayNoon);
    EXPECT_EQ(order.lines.at(0)[opitem::saleprice], 80);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(server.any(from(prom1::table)) || server.any(from(promotion1::table)));

    // The start date is left blank, and an end date alone is enough to withdraw the goods. The
    // promotion was deleted above, so the refusal below comes from the withdrawal.
    clerk.open("endsales").keys("{Alt+E}G1{Enter}").fill("eesdate", "2026/12/31");
    clerk.expect("存檔完畢!").keys("{F3}");
    EXPECT_EQ(server.count(from(endsales::table)), 1);
    EXPECT_THROW(touch::touchItemOnServer(firm.session, order, {.code = "G1"}, tuesdayNoon), Refusal);
}

} // namespace
} // namespace qnvex::salesdocs
