/*
 * Exercises the touch of an item tile from the code typed or tapped to the lines, totals and
 * displays that follow. The touches of one test work on one shared order, so each starts from the
 * lines and the highest line number left by those before it. Settings and table rows are put in
 * place first, then a touch is made at a fixed time, and the order and the returned result are
 * checked. Two paths are covered: touchItem, which works on the firm's own store and may open
 * windows, and touchItemOnServer, which reads the server's tables and differs in several pricing
 * and component rules. Expected prompts must be announced before the touch that raises them.
 */
#include "core/session/refusal.h"
#include "core/settings/cost.h"
#include "core/settings/front_desk.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "core/settings/variables.h"
#include "platform/dbf/reader.h"
#include "platform/values/big5.h"
#include "salesdocs/touch_ordering/item_tile.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "scripted_windows.h"
#include "support/refusal_of.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/customer_screen/customer_screen.h"

namespace qnvex::salesdocs::touch {
namespace {

// The two days are neighbours so that a last day of 28 December has passed on the Tuesday, and so
// that a promotion bound to weekdays can hold on one day and not on the other.
const DateTime tuesdayNoon(Date(2026, 12, 29), QTime(12, 0));
const DateTime mondayNoon(Date(2026, 12, 28), QTime(12, 0));

// The basis of the touch tests: G1 with a list price of 100, a level 3 price of 85 and a rate of
// 80, and customer C1 at level 3 with a rate of 90. The prices differ from one another so that a
// wrong choice of price shows in the result.
struct ItemTiles : testing::Test {
    ItemTiles() {
        // With this rule the line takes goods::cost, 40, and not goods::scost, 30. The two costs
        // of G1 differ so that the price test can tell them apart.
        firm.settings.set(setting::unitCostRule, 1);
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::amountDecimals, 2);
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "紅茶"},
                                {goods::gbarcode, "4711"},
                                {goods::listprice, 100},
                                {goods::listprice3, 85},
                                {goods::discrate, 80},
                                {goods::cost, 40},
                                {goods::scost, 30}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::discrate, 90}, {ctm::outside, 3}});
    }

    // Adds to the fixture's order, which is not cleared in between. A test that wants a fresh
    // start assigns an empty order first. Without a customer no dealer level or own price can
    // apply.
    TouchedItem touch(const QString& code, const DateTime& now = tuesdayNoon, const QString& customer = {}) {
        return touchItem(firm.session, order, {.code = code, .customer = customer}, windows, now);
    }

    /// G2, a product of two components: 2 of P1 and 3 of P2.
    void addProduct() {
        // P2 is left out of the goods table on purpose: its component line must still be added,
        // with a cost of 0. The setting is turned on here too, so a test gets component lines as
        // soon as it calls this.
        firm.settings.set(setting::touchAddsComponents, true);
        firm.add(goods::table,
                 {{goods::goodno, "G2"}, {goods::goodname, "套組"}, {goods::listprice, 50}, {goods::cobmk, 1}});
        firm.add(goods::table, {{goods::goodno, "P1"}, {goods::cost, 7}});
        firm.add(bom::table, {{bom::prodno, "G2"}});
        firm.add(bitem::table, {{bitem::prodno, "G2"}, {bitem::goodno, "P1"}, {bitem::bomqty, 2}, {bitem::line_no, 1}});
        firm.add(bitem::table, {{bitem::prodno, "G2"}, {bitem::goodno, "P2"}, {bitem::bomqty, 3}, {bitem::line_no, 2}});
    }

    // Takes the terms by value because the shared columns are appended to them. The caller gives
    // just what the promotion grants, a rate or a price; goods, December dates and the hours 10 to
    // 14 are the same for all callers, and noon lies inside them.
    void addTimedPromotion(std::vector<std::pair<ColumnDef, Value>> terms) {
        terms.insert(terms.end(), {{promotion1::goodno, "G1"},
                                   {promotion1::begdate, Date(2026, 12, 1)},
                                   {promotion1::enddate, Date(2026, 12, 31)},
                                   {promotion1::beghour, 10},
                                   {promotion1::endhour, 14}});
        firm.add(promotion1::table, terms);
    }

    TestFirm firm;
    Order order;
    ScriptedWindows windows;
};

// Checks the choice of parts apart from any drawing: faceOf gets the tile and the two display
// switches and answers with flags.
TEST(ItemTileFace, ShowsWhatTheHostAsksAndAnEmptyTileNothing) {
    QTemporaryDir folder;
    const QString photo = folder.filePath("tea.png");
    // The file is created without content. The face still counts it as a picture, so what matters
    // here is that the file exists, not that it can be decoded.
    QFile(photo).open(QIODevice::WriteOnly);
    const ItemTile tea{.code = "G1", .name = "紅茶", .picture = photo, .price = 25};
    // One combination of tile and switches with the flags it must give. Flags that a case does not
    // name stay false and are compared as well, so a part shown by mistake fails the case.
    struct Case {
        const char* what;
        ItemTile tile;
        bool pictures, prices;
        ItemTileFace face;
    } const cases[] = {
        {"the name and the price", tea, false, true, {.name = true, .priceBackground = true, .price = true}},
        {"the picture with the name under it", tea, true, false, {.picture = true, .nameUnderPicture = true}},
        {"a missing picture leaves its place empty",
         {.code = "G1", .picture = folder.filePath("none.png"), .price = 25},
         true,
         false,
         {.nameUnderPicture = true}},
        {"a price of 0 shows the background alone",
         {.code = "G1"},
         false,
         true,
         {.name = true, .priceBackground = true}},
        {"an empty tile", {.name = "紅茶", .picture = photo, .price = 25}, true, true, {}},
    };
    // The last case has a name, a picture and a price but no code, and both switches are on. It
    // must show nothing, so it is the code that decides whether a tile is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemTileFace face = faceOf(c.tile, c.pictures, c.prices);
        EXPECT_EQ(face.picture, c.face.picture);
        EXPECT_EQ(face.name, c.face.name);
        EXPECT_EQ(face.priceBackground, c.face.priceBackground);
        EXPECT_EQ(face.price, c.face.price);
        EXPECT_EQ(face.nameUnderPicture, c.face.nameUnderPicture);
    }
}

// Goes through the values 0 to 4 of the price rule for the same goods. Rule 2 takes the goods'
// rate on the level price, 85 x 80% = 68; rule 3 takes the customer's rate, 85 x 90% = 76.5; rule
// 4 takes the customer's own price of 77 and falls back on the list price of 100.
TEST_F(ItemTiles, ThePriceFollowsTheRuleTheDealerLevelAndTheCode) {
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G1"}, {cgitem::saleprice, 77}});
    // D1 has a level 3 price of 5 besides its negative list price. Under rule 1 customer C1 would
    // get 5, so the expected -10 shows that the discount kind goes before the rule.
    firm.add(goods::table, {{goods::goodno, "D1"},
                            {goods::listprice, -10},
                            {goods::cost, 40},
                            {goods::kindno, "折扣類"},
                            {goods::listprice3, 5}});
    // One touch under a given rule. The levels switch turns the dealer levels off altogether: rule
    // 1 then gives C1 the list price of 100 instead of 85.
    struct Case {
        const char* what;
        int rule;
        bool levels;
        QString code, customer;
        Decimal price;
        QString remark = {};
    } const cases[] = {
        {"list price", 0, true, "G1", "C1", 100},
        {"the customer's level 3", 1, true, "G1", "C1", 85},
        {"levels off: level 0", 1, false, "G1", "C1", 100},
        {"a barcode, without a customer", 1, true, "4711", "", 100},
        {"the goods' rate on the level price", 2, true, "G1", "C1", 68},
        {"the customer's rate on the level price", 3, true, "G1", "C1", 76.5_d},
        {"the customer's own price", 4, true, "G1", "C1", 77},
        {"no own price: the list price", 4, true, "G1", "", 100},
        {"discount goods keep their negative price", 1, true, "D1", "C1", -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firm.settings.set(setting::cashierPriceRule, c.rule);
        firm.settings.set(setting::dealerPrices, c.levels);
        order = {};
        touch(c.code, tuesdayNoon, c.customer);
        ASSERT_EQ(order.lines.size(), 1);
        EXPECT_EQ(order.lines[0][opitem::saleprice], c.price);
        // Both price columns of the line must carry the price that the rule gave.
        EXPECT_EQ(order.lines[0][opitem::saleprice2], c.price);
        EXPECT_EQ(order.lines[0][opitem::cost], 40);
    }

    // An expired own price gives way to the list price; a level without a price too.
    transacted(firm.store, [&] {
        // The own price now ends on 28 December, one day before the touch on the 29th, so rule 4
        // passes over 77 and takes the list price of 100.
        firm.store.update(cgitem::table, {{cgitem::edate, Date(2026, 12, 28)}}, cgitem::ctmno == "C1");
    });
    firm.settings.set(setting::cashierPriceRule, 4);
    order = {};
    touch("G1", tuesdayNoon, "C1");
    EXPECT_EQ(order.lines[0][opitem::saleprice], 100);
}

TEST_F(ItemTiles, ACompositeCodeCarriesItsPriceAndSpecification) {
    // The start positions count from 1. In "G10055XL " the code is at 1 to 2, "G1", the price at 3
    // to 6, "0055", and the specification at 7 to 9, "XL ". The blanks at the end fill the last
    // field to its length of 3.
    firm.settings.set(setting::compositeBarcodes, true);
    firm.settings.set(setting::compositeCodeStart, 1);
    firm.settings.set(setting::compositeCodeLength, 2);
    firm.settings.set(setting::compositePriceStart, 3);
    firm.settings.set(setting::compositePriceLength, 4);
    firm.settings.set(setting::compositeSpecificationStart, 7);
    firm.settings.set(setting::compositeSpecificationLength, 3);
    touch("G10055XL ");
    touch("G10000S  "); // a price of 0: the list price
    ASSERT_EQ(order.lines.size(), 2);
    // The digits are read as whole units, so "0055" is 55 and replaces the list price of 100. The
    // specification goes to the line's remark.
    EXPECT_EQ(order.lines[0][opitem::saleprice], 55);
    EXPECT_EQ(order.lines[0][opitem::rem].trimmed(), "XL");
    EXPECT_EQ(order.lines[1][opitem::saleprice], 100);
    EXPECT_EQ(order.lines[1][opitem::rem].trimmed(), "S");
}

// A stop sale and an unknown code end differently: the first is thrown as a refusal, so the caller
// gets no result, while the second prompts and still returns the totals of the order as it stands.
TEST_F(ItemTiles, AStopSaleRefusesTheTouchAndAnUnknownCodeStillTotals) {
    firm.add(
        endsales::table,
        {{endsales::goodno, "G1"}, {endsales::besdate, Date(2026, 12, 20)}, {endsales::eesdate, Date(2026, 12, 31)}});
    EXPECT_THAT(refusalOf([&] { touch("G1"); }).toStdString(),
                testing::AllOf(testing::StartsWith("此商品目前於"), testing::EndsWith("停賣狀態,請選擇其它商品")));
    // The refusal leaves no trace: no line, and no line number taken from the header.
    EXPECT_TRUE(order.lines.empty());
    EXPECT_EQ(order.header[outp::imaxno], 0);
    // Selling resumed, or a stop without a last day, sells.
    for (const auto& [resumed, last] : {std::pair{1, Date(2026, 12, 31)}, {0, Date()}}) {
        transacted(firm.store, [&] {
            firm.store.update(endsales::table, {{endsales::gmark, resumed}, {endsales::eesdate, last}},
                              endsales::goodno == "G1");
        });
        // Repeat touches are not set to raise a line here, so the two sales leave two lines of 100
        // each, which the totals below rest on.
        EXPECT_TRUE(touch("G1").touched);
    }
    EXPECT_EQ(order.lines.size(), 2);

    firm.prompter.expect("無此貨品,請重新輸入");
    const TouchedItem unknown = touch("X9");
    // The unknown code adds nothing. The result describes the last line instead: index 1, the name
    // of G1 and the amount 2 x 100 = 200.
    EXPECT_EQ(order.lines.size(), 2);
    EXPECT_EQ(unknown.line, 1); // the last line
    EXPECT_EQ(unknown.totals.amount, 200);
    EXPECT_EQ(unknown.shownName, "紅茶");
    EXPECT_EQ(unknown.picture, "");
    // G1 has no picture of its own and gets this stand-by name, whereas the unknown code above
    // gets an empty one. A code of blanks alone does not count as a touch at all.
    EXPECT_EQ(touch("G1").picture, "emplogo.bmp");
    EXPECT_FALSE(touch("  ").touched);
}

// Checks the two ways of repeating a product with components. By line, two touches give 2 x 3 = 6
// lines; on one raised line there are still 3 lines, and the components rise along with their
// product.
TEST_F(ItemTiles, ComponentsFollowTheirProductByLineOrOnOneRaisedLine) {
    addProduct();
    touch("G2");
    touch("G2");
    ASSERT_EQ(order.lines.size(), 6);
    // 0 and 3 are the indexes of the two product lines; the components P1 and P2 follow each of
    // them directly, in the order of their line_no.
    for (int first : {0, 3}) {
        EXPECT_EQ(order.lines[first][opitem::okind], "");
        EXPECT_EQ(order.lines[first + 1][opitem::okind], "附");
        EXPECT_EQ(order.lines[first + 1][opitem::prodno], "G2");
        EXPECT_EQ(order.lines[first + 1][opitem::cost], 7);
        EXPECT_EQ(order.lines[first + 2][opitem::cost], 0); // not in the goods master
        // P2's quantity of 3 is kept as text, padded on the left to a width of 13.
        EXPECT_EQ(order.lines[first + 2][opitem::gnote15], big5::padLeft("3", 13));
    }
    // Each component's line number is its own id; the goods line follows the highest line number.
    EXPECT_EQ(order.lines[2][opitem::line_no], 3);
    EXPECT_EQ(order.lines[3][opitem::line_no], 4);
    EXPECT_EQ(order.lines[3][opitem::pkno], 4);
    // Two products with two components each have used the numbers 1 to 6.
    EXPECT_EQ(order.header[outp::imaxno], 6);

    order = {};
    firm.settings.set(setting::touchAddsToSameLine, true);
    firm.settings.set(setting::touchWarnsBelowSafetyStock, true);
    // G2 has no stock entered. The first touch would leave 0 - 1 = -1, and the second, which
    // raises the line to 2, leaves 0 - 2 = -2: the warning reckons with the whole quantity on the
    // line, not just the one added.
    firm.prompter.expect("注意!銷售後庫存量: -1 將小於安全庫存");
    firm.prompter.expect("注意!銷售後庫存量: -2 將小於安全庫存");
    touch("G2");
    const TouchedItem second = touch("G2");
    ASSERT_EQ(order.lines.size(), 3);
    // The product stands at 2, so P1 stands at 2 x 2 = 4 and P2 at 2 x 3 = 6. The quantity total
    // counts all three, 12, while the amount comes from the product alone, 2 x 50 = 100.
    EXPECT_EQ(order.lines[0][opitem::tradeqty], 2);
    EXPECT_EQ(order.lines[1][opitem::tradeqty], 4);
    EXPECT_EQ(order.lines[2][opitem::tradeqty], 6);
    // The current line is the raised product line, not the last component behind it.
    EXPECT_EQ(second.line, 0);
    EXPECT_EQ(second.totals.quantity, 12);
    EXPECT_EQ(second.totals.amount, 100);
}

// A break applies up to and including its quantity: 1 to 3 cost 10 and 4 to 10 cost 9. Above the
// highest break its price goes on, so 11 costs 9 as well. The new price holds for the whole line,
// not just for the units past the break.
TEST_F(ItemTiles, QuantityBreaksPriceTheRaisedLine) {
    firm.settings.set(setting::touchAddsToSameLine, true);
    firm.settings.set(setting::touchPricesByQuantityBreaks, true);
    transacted(firm.store, [&] {
        firm.store.update(goods::table,
                          {{goods::maxqty3, 3}, {goods::mprice3, 10}, {goods::maxqty5, 10}, {goods::mprice5, 9}},
                          goods::goodno == "G1");
    });
    // Just the edges of the breaks are listed; the loop still touches at every quantity, because
    // the line rises by one at a time.
    const std::map<int, Decimal> expected{{1, 10}, {3, 10}, {4, 9}, {10, 9}, {11, 9}};
    for (int quantity = 1; quantity <= 11; ++quantity) {
        touch("G1");
        if (expected.contains(quantity)) {
            SCOPED_TRACE(quantity);
            EXPECT_EQ(order.lines[0][opitem::saleprice], expected.at(quantity));
            // The break price is final: the rate of 80 held by the goods does not appear on the
            // line.
            EXPECT_EQ(order.lines[0][opitem::discrate], 100);
        }
    }
}

// Each repeat touch must work out the price from the list price again. Taking the rate from the
// price already on the line would lower it further with every touch.
TEST_F(ItemTiles, ATimedRateAppliesToTheBasePriceOnEveryRepeatTouch) {
    firm.settings.set(setting::touchTimedPromotions, true);
    firm.settings.set(setting::touchAddsToSameLine, true);
    addTimedPromotion({{promotion1::promdis, 80}});
    for (int times = 0; times < 3; ++times)
        touch("G1");
    ASSERT_EQ(order.lines.size(), 1);
    EXPECT_EQ(order.lines[0][opitem::tradeqty], 3);
    EXPECT_EQ(order.lines[0][opitem::saleprice], 80); // not 64 and 51.2
    EXPECT_EQ(order.lines[0][opitem::okind], "促");

    transacted(firm.store, [&] {
        firm.store.update(promotion1::table, {{promotion1::promprice, 70}}, promotion1::goodno == "G1");
    });
    touch("G1");
    // The promotion still has its rate of 80, but now has a price too. The price goes first, also
    // on a line that already stood at 80, giving 70.
    EXPECT_EQ(order.lines[0][opitem::saleprice], 70);
    // After its hours the promotion does not hold.
    order = {};
    // The end hour is 14. One minute past it the goods sell at the list price again, although the
    // date still lies within the promotion.
    touch("G1", DateTime(Date(2026, 12, 29), QTime(14, 1)));
    EXPECT_EQ(order.lines[0][opitem::saleprice], 100);
}

// The refusal of a timed promotion comes after lines have been added or raised, so those changes
// have to be taken back. Lines from earlier touches must stay as they were.
TEST_F(ItemTiles, ATimedStopUndoesOnlyThisTouchComponentsIncluded) {
    firm.settings.set(setting::touchTimedPromotions, true);
    addProduct();
    // With these two day marks the Tuesday touch is refused and the Monday touch sells at 40. No
    // first hour is given, and noon is still covered.
    firm.add(promotion1::table, {{promotion1::goodno, "G2"},
                                 {promotion1::begdate, Date(2026, 12, 1)},
                                 {promotion1::enddate, Date(2026, 12, 31)},
                                 {promotion1::endhour, 23},
                                 {promotion1::day1, 1},
                                 {promotion1::day10, 1},
                                 {promotion1::promprice, 40}});
    touch("G1");
    firm.prompter.expect("此商品為限時促銷");
    // Unlike a stop sale, this one prompts and returns a result. That result describes what
    // remains, the line of G1 with its 100.
    const TouchedItem stopped = touch("G2"); // a Tuesday
    ASSERT_EQ(order.lines.size(), 1);
    EXPECT_EQ(order.lines[0][opitem::goodno], "G1");
    // G1 took number 1 and the undone product with its two components took 2 to 4. The numbers are
    // not given back, so later lines cannot clash with them.
    EXPECT_EQ(order.header[outp::imaxno], 4); // its ids stay taken
    EXPECT_EQ(stopped.line, 0);
    EXPECT_EQ(stopped.totals.amount, 100);

    // On Monday the product and both components are added after G1, four lines in all, at the
    // promotion's 40 instead of the list price of 50.
    touch("G2", mondayNoon);
    ASSERT_EQ(order.lines.size(), 4);
    EXPECT_EQ(order.lines[1][opitem::saleprice], 40);

    // Raising a line that a stop then refuses leaves the line as it was.
    firm.settings.set(setting::touchAddsToSameLine, true);
    firm.prompter.expect("此商品為限時促銷");
    touch("G2");
    EXPECT_EQ(order.lines.size(), 4);
    // The product goes back from 2 to 1, and its component P1 back to 1 x 2 = 2: undoing a raise
    // has to cover the component lines too.
    EXPECT_EQ(order.lines[1][opitem::tradeqty], 1);
    EXPECT_EQ(order.lines[2][opitem::tradeqty], 2);
}

// Two of G1 earn one A1 at half its price, 30 x 50% = 15. The scripted window records the offer
// and answers for the clerk.
TEST_F(ItemTiles, AQuantityPromotionOffersItsAddOnOnceTheQuantityIsReached) {
    firm.settings.set(setting::touchQuantityPromotions, true);
    firm.add(goods::table,
             {{goods::goodno, "A1"}, {goods::goodname, "餅乾"}, {goods::listprice, 30}, {goods::cost, 12}});
    firm.add(promotion2::table, {{promotion2::goodno, "G1"},
                                 {promotion2::goodno2, "A1"},
                                 {promotion2::tradeqty, 2},
                                 {promotion2::tradeqty2, 1},
                                 {promotion2::promdis, 50},
                                 {promotion2::begdate, Date(2026, 12, 1)},
                                 {promotion2::enddate, Date(2026, 12, 31)},
                                 {promotion2::endhour, 23}});
    touch("G1");
    // With one of the two needed, no window may open.
    EXPECT_TRUE(windows.addOns.empty());
    // The answer has to be set before the touch, as the window is asked during it. It asks for
    // more than was earned to check the limit.
    windows.addOnTaken = {.taken = true, .quantity = 2};
    touch("G1");
    ASSERT_EQ(windows.addOns.size(), 1);
    const AddOnOffer& offer = windows.addOns[0];
    EXPECT_EQ(offer.goodsName, "紅茶");
    EXPECT_EQ(offer.name, "餅乾");
    // The two touches lie on separate lines of 1 each, so the count runs over the order's lines
    // for the goods and not over one line.
    EXPECT_EQ(offer.counted, 2);
    EXPECT_EQ(offer.allowed, 1);
    ASSERT_EQ(order.lines.size(), 3);
    const Row& addOn = order.lines[2];
    EXPECT_EQ(addOn[opitem::goodno], "A1");
    EXPECT_EQ(addOn[opitem::tradeqty], 1); // two asked for, one earned
    EXPECT_EQ(addOn[opitem::saleprice], 15);
    EXPECT_EQ(addOn[opitem::cost], 12);
    EXPECT_EQ(addOn[opitem::okind], "促");
    EXPECT_EQ(addOn[opitem::line_no], 3);
    // The mark on the lines that earned an add-on keeps them out of the next count. The third
    // touch therefore counts 1, below the 2 needed, and opens no window.
    EXPECT_EQ(order.lines[0][opitem::gnote15], "Y");
    // The lines that earned it count no more.
    touch("G1");
    EXPECT_EQ(windows.addOns.size(), 1);
}

// G1 is taxable at 100, E1 exempt at 50 and Z1 zero-rated at 40. The taxed amount holds G1 and Z1,
// 140, with the zero-rated 40 also kept apart. Tax is reckoned on the remaining 100: 5% gives 5,
// and 190 + 5 = 195.
TEST_F(ItemTiles, TaxByGoodsLeavesOutExemptAndZeroRatedLines) {
    firm.settings.set(setting::taxByGoods, true);
    firm.add(goods::table, {{goods::goodno, "E1"}, {goods::listprice, 50}, {goods::notaxmk, 1}});
    firm.add(goods::table, {{goods::goodno, "Z1"}, {goods::listprice, 40}, {goods::zmark, 1}});
    touch("G1");
    touch("E1");
    // Calls touchItem directly because the helper does not pass the triplicate mark. The tax is
    // reckoned over the whole order at each touch, so the mark on the last one is enough.
    const TouchedItem last = touchItem(firm.session, order, {.code = "Z1", .triplicate = true}, windows, tuesdayNoon);
    EXPECT_EQ(order.header[outp::taxamount], 140);
    EXPECT_EQ(order.header[outp::taxamount0], 40);
    EXPECT_EQ(last.totals.amount, 190);
    EXPECT_EQ(last.totals.tax, 5);
    EXPECT_EQ(last.totals.total, 195);
    // Without a triplicate invoice the typed tax stands.
    firm.settings.set(setting::taxByGoods, false);
    const TouchedItem typed = touchItem(firm.session, order, {.code = "G1", .typedTax = 3}, windows, tuesdayNoon);
    EXPECT_EQ(typed.totals.tax, 3);
    // With tax by goods off, the exempt line counts like the others: 100 + 50 + 40 + 100 = 290.
    EXPECT_EQ(order.header[outp::taxamount], 290);
}

// One touch feeds both the pole display on a serial port and the customer screen, which reads its
// contents from tables in the firm's folder.
TEST_F(ItemTiles, TheDisplaysShowTheCurrentLine) {
    firm.add(goods::table, {{goods::goodno, "ABC"}, {goods::goodname, "ABC"}, {goods::listprice, 25}});
    // The port number fills the %1, so port 1 writes to the file com1, where the bytes sent can be
    // read back.
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("com%1"));
    firm.settings.set(setting::customerDisplayPort, 1);
    firm.settings.set(setting::customerScreen, true);
    firm.settings.set(setting::touchCustomerScreenLines, true);
    touchItem(firm.session, order, {.code = "ABC", .triplicate = true}, windows, tuesdayNoon);
    QFile sent(firm.folder.filePath("com1"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // After the form feed come two rows of 30 bytes each. The first has the name, the quantity and
    // the price; the second the total with tax, 25 x 1.05 = 26.25. The two Chinese characters take
    // two bytes each in Big5, so the label with its colon counts 5.
    EXPECT_EQ(sent.readAll(), "\x0c" + big5::encode("ABC" + QString(13, u' ') + "X    1   25.00" +
                                                    "小計:" + QString(20, u' ') + "26.25"));

    using namespace trade::customer_screen;
    // The state table has one row, for the current line and the totals, while the lines table has
    // a row for each line of the order.
    const WorkTable state = dbf::read(statePath(firm.folder.path()), stateColumns());
    ASSERT_EQ(state.size(), 1);
    EXPECT_EQ(state[0].value("scr_line1").toText(), "ABC");
    EXPECT_EQ(state[0].value("scr_line2").toText(), "1 X 25.00=25.00");
    EXPECT_EQ(state[0].value("tamount").toDecimal(), 26.25_d);
    EXPECT_EQ(state[0].value("itemcount").toDecimal(), 1);
    const WorkTable lines = dbf::read(linesPath(firm.folder.path()), lineColumns());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("pkno").toDecimal(), 1);

    // A kind that the display does not know shows nothing.
    firm.settings.set(setting::touchPoleDisplayKind, 3);
    // The second argument chooses between the settings for the tile screen and those for the
    // server's. An unknown kind gives no layout, so a caller has to test the result before using
    // it.
    EXPECT_FALSE(itemTilePoleLayout(firm.settings, false));
    firm.settings.set(setting::serverTouchPoleDisplayKind, 2);
    firm.settings.set(setting::serverTouchPoleDisplayPriceAndTotal, true);
    const std::optional<PoleLayout> server = itemTilePoleLayout(firm.settings, true);
    ASSERT_TRUE(server);
    // The blanks of the second full-width form stand before the total.
    EXPECT_EQ(poleDisplayBytes(*server, {.name = "ABC", .quantity = 1, .amount = 25, .total = 26.25_d},
                               {.quantity = 0, .price = 0, .amount = 2}),
              "\x0c" + big5::encode("PRICE:" + QString(19, u' ') + "25.00" + QString(60, u' ') +
                                    "TOTAL:" + QString(19, u' ') + "26.25"));
}

// The server path has rules of its own: a repeat touch adds a new line, levels beyond the fifth
// get the list price, and discount goods follow the price rule. A failed read must leave the order
// untouched.
TEST_F(ItemTiles, OnTheServersTablesEachTouchAddsALineAndAFailedReadChangesNothing) {
    NEEDS_TEST_SERVER();
    // Lists the tables that this test fills or that a touch here looks up; one of them is dropped
    // further down to make a read fail.
    Store& server =
        giveServer(firm, {&goods::table, &ctm::table, &endsales::table, &cgitem::table, &bom::table, &bitem::table});
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table)
                                        .set(goods::goodno, "S1")
                                        .set(goods::goodname, "綠茶")
                                        .set(goods::listprice, 60)
                                        .set(goods::listprice3, 50)
                                        .set(goods::listprice7, 40)
                                        .set(goods::cobmk, 1));
        // S1 does have a seventh price, 40. Customer C7 must still pay the list price of 60, so a
        // result of 40 would show that the level was not limited.
        server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C7").set(ctm::outside, 7));
        server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C3").set(ctm::outside, 3));
        server.insert(bom::table, Row(bom::table).set(bom::prodno, "S1"));
        server.insert(bitem::table,
                      Row(bitem::table).set(bitem::prodno, "S1").set(bitem::goodno, "P1").set(bitem::bomqty, 3));
    });
    firm.settings.set(setting::serverTouchPriceRule, 1);
    firm.settings.set(setting::dealerPrices, true);
    firm.settings.set(setting::touchAddsToSameLine, true); // not read here
    const auto touchThere = [&](const QString& customer) {
        return touchItemOnServer(firm.session, order, {.code = "S1", .customer = customer}, tuesdayNoon);
    };
    touchThere("C3");
    const TouchedItem second = touchThere("C7"); // beyond the fifth level: the list price
    // Two touches of S1 give two lines with one component line behind each, although raising the
    // same line is switched on.
    ASSERT_EQ(order.lines.size(), 4);
    EXPECT_EQ(order.lines[0][opitem::saleprice], 50);
    EXPECT_EQ(order.lines[0][opitem::gamount], 50);
    EXPECT_EQ(order.lines[1][opitem::okind], "附");
    EXPECT_EQ(order.lines[1][opitem::tradeqty], 3);
    // Here a component line leaves the product number empty, whereas touchItem fills it with the
    // product's code.
    EXPECT_EQ(order.lines[1][opitem::prodno], "");
    EXPECT_EQ(order.lines[2][opitem::saleprice], 60);
    EXPECT_EQ(second.line, 2);
    // 50 at level 3 and 60 at the list price; the component lines add nothing to the amount.
    EXPECT_EQ(second.totals.amount, 110);
    EXPECT_EQ(second.shownName, "綠茶");
    // Discount goods are priced by the rule here, not kept at their negative list price.
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table)
                                        .set(goods::goodno, "D1")
                                        .set(goods::listprice, -10)
                                        .set(goods::kindno, "折扣類")
                                        .set(goods::listprice3, 5));
    });
    touchItemOnServer(firm.session, order, {.code = "D1", .customer = "C3"}, tuesdayNoon);
    // Customer C3 gets the level 3 price of 5. On the tile path the same kind of goods keeps its
    // -10.
    EXPECT_EQ(order.lines.back()[opitem::saleprice], 5);

    // Without this table the goods can still be read but their components cannot, so the touch
    // fails partway. The order must then hold neither the product line nor a number taken for it.
    runOnServer(server, "DROP TABLE bitem");
    const Order before = order;
    EXPECT_EQ(refusalOf([&] { touchThere("C3"); }), "無法建立通道,請重新進入系統");
    EXPECT_EQ(order.lines.size(), before.lines.size());
    EXPECT_EQ(order.header[outp::imaxno], before.header[outp::imaxno]);
}

} // namespace
} // namespace qnvex::salesdocs::touch
