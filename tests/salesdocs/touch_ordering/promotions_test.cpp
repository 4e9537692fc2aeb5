/*
 * Checks how promotions act on a touch: they may change the price of the ordered line, refuse the
 * goods, or offer more goods through a window. A test stores promotion rows for goods 1 of menu M
 * and then orders through the fixture, which hands orderGoods the same order and scripted windows
 * each time. Lines ordered earlier therefore count towards later offers and thresholds, and a test
 * that runs several cases has to empty the order between them. The last test checks the period
 * rule by itself.
 */
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/order.h"
#include "salesdocs/front_desk/selections.h"
#include "schema/tables/goods.h"
#include "schema/tables/holitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/promotion3.h"
#include "schema/tables/promotion4.h"
#include "schema/tables/promotion5.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qktstgi.h"
#include "scripted_windows.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "support/transacted.h"

namespace qnvex::salesdocs::touch {
namespace {

using Terms = std::vector<std::pair<const char*, Value>>;

// The weekday matters, since promotions can be limited to days: day1 is Monday and day2 is
// Tuesday.
const Date tuesday(2026, 12, 29);

/// Confirms the flavour window, and takes every goods of a combination, the last twice: the window may change what it
/// offers.
struct Windows : ScriptedWindows {
    Windows() {
        // Goods 1 has a flavour mark. Without the confirmation, a touch on it would add nothing
        // and no promotion would be seen.
        flavours.confirmed = true;
        combine = [](const CombinationOffer& offer) {
            std::vector<CombinationItem> items = offer.items;
            for (CombinationItem& item : items)
                item.chosen = true;
            // The guard is needed because back() on an empty list is undefined.
            if (!items.empty())
                items.back().quantity = 2;
            return items;
        };
    }
};

/// Goods 1 of menu M is a bowl of noodles at 100 with a flavour choice; goods 5 and 6 of its category 2 are a drink
/// and a side, which the promotions offer.
struct TouchPromotions : testing::Test {
    TouchPromotions() {
        // With all five kinds on, the rows that a test stores decide what happens, and a kind
        // without rows leaves the price alone.
        for (const Setting<bool>& kind :
             {setting::orderingTimeLimitedSales, setting::orderingTimedPromotions, setting::orderingQuantityPromotions,
              setting::orderingThresholdPromotions, setting::orderingCombinationPromotions})
            firm.settings.set(kind, true);
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}});
        // The two offered goods have a cost here and their price in the menu row, so the tests can
        // tell where an offer takes each from.
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::cost, 12}});
        firm.add(goods::table, {{goods::goodno, "G3"}, {goods::cost, 18}});
        menuGoods(1, 1, "G1", "牛肉麵", 100, {{qkmmg::tstqty, 1}});
        menuGoods(2, 5, "G2", "可樂", 30);
        menuGoods(2, 6, "G3", "薯條", 40);
    }

    void menuGoods(int category, int key, const QString& goodno, const QString& name, int price,
                   std::vector<std::pair<ColumnDef, Value>> marks = {}) {
        // Promotions name an offered goods by menu and key, without a category. The category that
        // a line gets, 2 for the drink, has to come from this row.
        marks.insert(marks.end(), {{qkmmg::tsmno, "M"},
                                   {qkmmg::kpkno, category},
                                   {qkmmg::pkno, key},
                                   {qkmmg::goodno, goodno},
                                   {qkmmg::goodname2, name},
                                   {qkmmg::listprice, price},
                                   {qkmmg::mkdname, category == 1 ? "麵類" : "加購"}});
        firm.add(qkmmg::table, marks);
    }

    /// A promotion of goods 1, in force all day through December unless the terms say otherwise.
    void promotion(const TableDef& table, const Terms& terms) {
        Row row(table);
        // The defaults are written first and the terms after them, so a term of the same name
        // wins. The begin hour is left out, and the period then starts at midnight.
        for (const auto& [name, value] : Terms{{"tsmno", "M"},
                                               {"gpkno", 1},
                                               {"begdate", Date(2026, 12, 1)},
                                               {"enddate", Date(2026, 12, 31)},
                                               {"endhour", 23},
                                               {"endmin", 59}})
            row.setValue(name, value);
        for (const auto& [name, value] : terms)
            row.setValue(name, value);
        transacted(firm.store, [&] { firm.store.insert(table, row); });
    }

    // A price of 0 leaves the price to the menu row. The threshold tests pass one to give the rest
    // of the order an exact amount.
    Ordered order(const QTime& time = QTime(12, 0), int goodsRow = 1, const Decimal& price = 0) {
        const Tile tile{.menu = "M",
                        .category = goodsRow == 1 ? 1 : 2,
                        .goodsRow = goodsRow,
                        .goodno = "G1",
                        .goodname = "牛肉麵",
                        .price = price};
        return orderGoods(firm.session, taken, tile, {}, windows, DateTime(tuesday, time));
    }

    /// The refusal of an order, or "not refused" when the goods was sold.
    QString refusalOf(const QTime& time = QTime(12, 0)) {
        // The qualified name is needed: inside the fixture, plain refusalOf would find this member
        // and not the support function.
        return qnvex::refusalOf([&] { order(time); });
    }

    TestFirm firm;
    Order taken;
    Windows windows;
};

TEST_F(TouchPromotions, PriceTheOrderedLineOrRefuseItAsTheirPeriodsAndDaysSay) {
    // The rows are stored in the order given. price2 is the line's saleprice2, the promoted price
    // before flavours, and price is its saleprice with them. An empty refusal means that the goods
    // is sold.
    struct Case {
        const char* what;
        std::vector<std::pair<const TableDef*, Terms>> rows;
        QString size;
        Decimal flavourPrice;
        QTime time; // noon when not given
        bool holiday = false;
        Decimal price2, price;
        QString refusal;
    };
    // The kinds differ outside their terms: a time-limited sale refuses the goods, while a timed
    // promotion leaves the 100, unless day10 is set, which makes it refuse too. Flavours come on
    // top of the promoted price, 80 + 10 = 90. Rates follow on each other, 100 × 80% × 80% = 64,
    // whereas a later fixed price replaces the earlier one. Hours are not carried past midnight,
    // so 22:00 to 02:00 does not admit 23:00.
    const Case cases[] = {
        {"no promotion: sold at its own price", {}, {}, 0, {}, false, 100, 100, {}},
        {"time-limited sale out of its period",
         {{&promotion3::table, {{"promprice", 70}, {"beghour", 13}}}},
         {},
         0,
         {},
         false,
         0,
         0,
         "此商品為限時銷售"},
        {"time-limited sale within its period",
         {{&promotion3::table, {{"promprice", 70}}}},
         {},
         0,
         {},
         false,
         70,
         70,
         {}},
        {"timed price with a flavour on top",
         {{&promotion1::table, {{"promprice", 80}}}},
         {},
         10,
         {},
         false,
         80,
         90,
         {}},
        {"timed discount", {{&promotion1::table, {{"promdis", 90}}}}, {}, 0, {}, false, 90, 90, {}},
        {"ends of the period included",
         {{&promotion1::table,
           {{"promdis", 90},
            {"begdate", tuesday},
            {"enddate", tuesday},
            {"beghour", 12},
            {"endhour", 12},
            {"endmin", 0}}}},
         {},
         0,
         {},
         false,
         90,
         90,
         {}},
        {"only day10: refused on every day",
         {{&promotion1::table, {{"promdis", 90}, {"day10", 1}}}},
         {},
         0,
         {},
         false,
         0,
         0,
         "此商品為限時促銷"},
        {"Monday only, on a Tuesday",
         {{&promotion1::table, {{"promdis", 90}, {"day1", 1}}}},
         {},
         0,
         {},
         false,
         100,
         100,
         {}},
        {"Monday only and day10, on a Tuesday",
         {{&promotion1::table, {{"promdis", 90}, {"day1", 1}, {"day10", 1}}}},
         {},
         0,
         {},
         false,
         0,
         0,
         "此商品為限時促銷"},
        {"Tuesday", {{&promotion1::table, {{"promdis", 90}, {"day2", 1}}}}, {}, 0, {}, false, 90, 90, {}},
        {"holidays admitted", {{&promotion1::table, {{"promdis", 90}, {"day9", 1}}}}, {}, 0, {}, true, 90, 90, {}},
        {"holidays excluded win over admitted ones and the weekday",
         {{&promotion1::table, {{"promdis", 90}, {"day2", 1}, {"day8", 1}, {"day9", 1}}}},
         {},
         0,
         {},
         true,
         100,
         100,
         {}},
        {"hours from 22:00 to 02:00 never hold",
         {{&promotion1::table, {{"promprice", 80}, {"beghour", 22}, {"endhour", 2}, {"endmin", 0}}}},
         {},
         0,
         QTime(23, 0),
         false,
         100,
         100,
         {}},
        {"a size that the sale's rows do not name: no price",
         {{&promotion3::table, {{"promprice", 70}, {"gsize", "小碗"}}}},
         "大碗",
         0,
         {},
         false,
         100,
         100,
         {}},
        {"the same out of the period: still refused",
         {{&promotion3::table, {{"promprice", 70}, {"gsize", "小碗"}, {"endhour", 11}}}},
         "大碗",
         0,
         {},
         false,
         0,
         0,
         "此商品為限時銷售"},
        {"the row of the chosen size",
         {{&promotion1::table, {{"promprice", 70}, {"gsize", "小碗"}}},
          {&promotion1::table, {{"promprice", 85}, {"gsize", "大碗"}}}},
         "大碗",
         0,
         {},
         false,
         85,
         85,
         {}},
        {"a later rate works on the price that the earlier one left",
         {{&promotion3::table, {{"promdis", 80}}}, {&promotion1::table, {{"promdis", 80}}}},
         {},
         0,
         {},
         false,
         64,
         64,
         {}},
        {"a later fixed price replaces an earlier one",
         {{&promotion3::table, {{"promprice", 70}}}, {&promotion1::table, {{"promprice", 60}}}},
         {},
         0,
         {},
         false,
         60,
         60,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one firm. Rows or a holiday left over from the case before would change
        // the next one's price.
        for (const TableDef* table : {&promotion1::table, &promotion3::table, &holitem::table})
            transacted(firm.store, [&] { firm.store.remove(*table, Condition()); });
        taken = {};
        for (const auto& [table, terms] : c.rows)
            promotion(*table, terms);
        if (c.holiday)
            firm.add(holitem::table, {{holitem::holdate, tuesday}});
        // Promotion rows are matched to the size by its name. No size price is given, so the
        // goods' 100 stays the starting point.
        windows.flavours = {.confirmed = true, .sizeName = c.size, .flavourPrice = c.flavourPrice};
        if (!c.size.isEmpty())
            windows.flavours.size = sizeKey(2);
        // A case without a time holds an invalid QTime, which is turned into noon.
        EXPECT_EQ(refusalOf(c.time.isValid() ? c.time : QTime(12, 0)),
                  c.refusal.isEmpty() ? QString("not refused") : c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(taken.lines.empty());
            // There is no line to look at after a refusal, and reading lines[0] would be out of
            // range.
            continue;
        }
        ASSERT_EQ(taken.lines.size(), 1);
        const Row& line = taken.lines[0];
        EXPECT_EQ(line[opitem::saleprice2], c.price2);
        EXPECT_EQ(line[opitem::saleprice], c.price);
        // Each case that changes the price leaves it different from 100, so the mark 促 can be told
        // from the price.
        EXPECT_EQ(line[opitem::okind], c.price2 == 100 ? "" : "促");
    }
}

TEST_F(TouchPromotions, AKindSwitchedOffDoesNothing) {
    // At noon this sale would refuse the goods and the next row would sell it at 80. Ending at 100
    // shows that neither switched-off kind was applied.
    promotion(promotion3::table, {{"beghour", 13}});
    promotion(promotion1::table, {{"promprice", 80}});
    firm.settings.set(setting::orderingTimeLimitedSales, false);
    firm.settings.set(setting::orderingTimedPromotions, false);
    order();
    EXPECT_EQ(taken.lines[0][opitem::saleprice], 100);
}

TEST_F(TouchPromotions, ARefusedGoodsTakesOutOnlyWhatThisTouchOrdered) {
    // A set meal with one item, ordered once before its time-limited sale was entered.
    transacted(firm.store, [&] { firm.store.remove(qkmmg::table, qkmmg::pkno == 1); });
    // Replaces the plain bowl with a set meal under the same key, so that one touch brings two
    // lines and a refusal has both to take out.
    menuGoods(1, 1, "G1", "牛肉麵", 100, {{qkmmg::pakmark, 1}, {qkmmg::pakqty, 1}});
    firm.add(qkmmgp::table, {{qkmmgp::tsmno, "M"}, {qkmmgp::kpkno, 1}, {qkmmgp::gpkno, 1}, {qkmmgp::gtstno, "SET"}});
    firm.add(qktstgi::table, {{qktstgi::gtstno, "SET"}, {qktstgi::pkno, 1}, {qktstgi::pkgoodname, "滷蛋"}});
    windows.meal = {.confirmed = true, .setItems = "," + optionKey("SET", 1) + "    1"};
    order();
    ASSERT_EQ(taken.lines.size(), 2);
    // Copied so that the lines can be compared value by value; their number alone would not show a
    // changed price or key.
    const std::vector<Row> before = taken.lines;

    // The sale starts at 13:00, so the same touch at noon is now refused.
    promotion(promotion3::table, {{"promprice", 70}, {"beghour", 13}});
    EXPECT_EQ(refusalOf(), "此商品為限時銷售");
    ASSERT_EQ(taken.lines.size(), 2);
    EXPECT_EQ(taken.lines[0].values(), before[0].values());
    EXPECT_EQ(taken.lines[1].values(), before[1].values());
    // Its keys are spent all the same.
    EXPECT_EQ(taken.header[outp::bmaxno], 2);

    // Sold within the period, its set-meal item follows the ordered line.
    order(QTime(13, 30));
    ASSERT_EQ(taken.lines.size(), 4);
    // The new meal gets the sale's price, while the two lines ordered before the sale keep theirs.
    EXPECT_EQ(taken.lines[2][opitem::saleprice], 70);
    EXPECT_EQ(taken.lines[3][opitem::goodname2], "-滷蛋");
    // Line numbers leave no gap for the refused touch, although its group key is gone.
    EXPECT_EQ(taken.lines[3][opitem::line_no], 4);
}

TEST_F(TouchPromotions, EnoughOfTheGoodsOffersItsAddOnWhichUsesUpTheGoodsCounted) {
    // Two of goods 1 earn one of goods 5 at half its price.
    promotion(promotion2::table, {{"tradeqty", 2}, {"tsmno2", "M"}, {"gpkno2", 5}, {"tradeqty2", 1}, {"promdis", 50}});
    order();
    EXPECT_TRUE(windows.addOns.empty()); // one counted, two required
    order();
    ASSERT_EQ(windows.addOns.size(), 1);
    const AddOnOffer& offer = windows.addOns[0];
    EXPECT_EQ(offer.goodsName, "牛肉麵");
    EXPECT_EQ(offer.name, "可樂");
    // The window is shown the menu's full price. The promotion's 50% is applied when the add-on is
    // taken.
    EXPECT_EQ(offer.listPrice, 30);
    EXPECT_EQ(offer.cost, 12);
    EXPECT_EQ(offer.counted, 2);
    EXPECT_EQ(offer.allowed, 1);
    EXPECT_EQ(taken.lines.size(), 2); // declined: nothing added, nothing used

    // A third touch counts three, which earn one add-on: of two asked for, one is taken at the promotion's price.
    windows.addOnTaken = {.taken = true, .quantity = 2};
    order();
    ASSERT_EQ(windows.addOns.size(), 2);
    EXPECT_EQ(windows.addOns[1].counted, 3);
    // Rounded down: three bowls hold one full pair, 3 / 2 = 1.
    EXPECT_EQ(windows.addOns[1].allowed, 1);
    ASSERT_EQ(taken.lines.size(), 4);
    const Row& addOn = taken.lines[3];
    EXPECT_EQ(addOn[opitem::goodno], "G2");
    EXPECT_EQ(addOn[opitem::goodname2], "可樂");
    EXPECT_EQ(addOn[opitem::tradeqty], 1);
    // 30 × 50% = 15, in both price columns, as an add-on has no flavours to add.
    EXPECT_EQ(addOn[opitem::saleprice], 15);
    EXPECT_EQ(addOn[opitem::saleprice2], 15);
    EXPECT_EQ(addOn[opitem::cost], 12);
    EXPECT_EQ(addOn[opitem::okind], "促");
    EXPECT_EQ(addOn[opitem::tskno], 2);
    EXPECT_EQ(addOn[opitem::tsgno], 5);
    EXPECT_EQ(addOn[opitem::line_no], 4);
    EXPECT_EQ(addOn[opitem::pkno], 4);
    // The add-on stands under a group key of its own and not under that of the bowl that earned
    // it.
    EXPECT_EQ(addOn[opitem::bpkno], 4);
    // Taking the add-on marks all the goods counted as used, the third bowl as well as the two
    // required, and the add-on's line too.
    for (const Row& line : taken.lines)
        EXPECT_EQ(line[opitem::gnote15], "Y");

    // The goods already used count no more.
    order();
    // The fourth bowl counts alone, one where two are required, so no window opens.
    EXPECT_EQ(windows.addOns.size(), 2);
}

// Saved before the menu, the promotion names only the goods and its add-on by their numbers; the add-on window takes
// no more than the goods counted have earned, whatever is typed into it.
TEST_F(TouchPromotions, AQuantityPromotionNamingOnlyGoodsOffersTheMenusAddOnUpToWhatTheOrderEarned) {
    // The menu and key that promotion() fills in are blanked, so the match has to go by the goods'
    // number.
    promotion(promotion2::table, {{"tsmno", ""},
                                  {"gpkno", 0},
                                  {"goodno", "G1"},
                                  {"goodno2", "G2"},
                                  {"tradeqty", 2},
                                  {"tradeqty2", 1},
                                  {"promprice", 10}});
    struct Case {
        Decimal first; // the quantity of the first bowl, as the keypad left it
        Decimal asked, taken;
    };
    // The second touch adds one bowl. 1 + 1 = 2 earns one add-on and 3 + 1 = 4 earns two. Asking
    // for 5 is cut down to what was earned; asking for 1 out of two gives 1.
    for (const Case& each : {Case{1, 5, 1}, {3, 5, 2}, {3, 1, 1}}) {
        SCOPED_TRACE((each.first.toString() + " then " + each.asked.toString()).toStdString());
        // The order and the recorded offers are both cleared, or lines and offers of the case
        // before would be counted again.
        taken = {};
        windows.addOns.clear();
        windows.addOnTaken = {.taken = true, .quantity = each.asked};
        order();
        // Changed after the first touch, which had only one bowl to count and made no offer. The
        // second touch then counts the new quantity.
        taken.lines[0].set(opitem::tradeqty, each.first);
        order();
        ASSERT_EQ(windows.addOns.size(), 1);
        EXPECT_EQ(windows.addOns[0].name, "可樂");
        EXPECT_EQ(windows.addOns[0].listPrice, 30);
        EXPECT_EQ(windows.addOns[0].allowed, each.taken == 1 && each.first == 1 ? 1 : 2);
        ASSERT_EQ(taken.lines.size(), 3);
        const Row& addOn = taken.lines[2];
        EXPECT_EQ(addOn[opitem::goodno], "G2");
        EXPECT_EQ(addOn[opitem::tradeqty], each.taken);
        EXPECT_EQ(addOn[opitem::saleprice], 10);
        // The promotion gave just the number G2. The menu, key and category on the line were found
        // in the menu's row for that goods.
        EXPECT_EQ(addOn[opitem::tsmno], "M");
        EXPECT_EQ(addOn[opitem::tsgno], 5);
        EXPECT_EQ(addOn[opitem::tskno], 2);
    }
}

TEST_F(TouchPromotions, TheRestOfTheOrderMustReachTheThreshold) {
    // Any order reaches this threshold of 1, so a price of 10 on the line would show that the row
    // was applied.
    promotion(promotion4::table, {{"dstype", 1}, {"setamo", 1}, {"promprice", 10}}); // on the whole order: not here
    promotion(promotion4::table, {{"dstype", 2}, {"setamo", 500}, {"promprice", 50}});
    menuGoods(2, 7, "G9", "小菜", 0);
    // One below the threshold and exactly on it. Were the bowl's own 100 counted, 499 would pass
    // as well.
    for (const int rest : {499, 500}) {
        taken = {};
        order(QTime(12, 0), 7, rest);
        order(); // its own 100 is not part of the sum
        EXPECT_EQ(taken.lines[1][opitem::saleprice], rest == 500 ? 50 : 100);
        EXPECT_EQ(taken.lines[1][opitem::okind], rest == 500 ? "促" : "");
    }
}

TEST_F(TouchPromotions, ASizesRateAndAThresholdsRateChainOnOneLine) {
    // Prices are rounded to whole numbers, which makes the rounding after each rate visible.
    firm.settings.set(setting::priceDecimals, 0);
    promotion(promotion1::table, {{"promdis", 90}, {"gsize", "大碗"}});
    promotion(promotion4::table, {{"dstype", 2}, {"setamo", 500}, {"promdis", 85}});
    menuGoods(2, 7, "G9", "小菜", 0);
    // Ordered first, so that the bowl finds 500 on the order and the threshold's rate applies.
    order(QTime(12, 0), 7, 500);
    windows.flavours = {
        .confirmed = true, .size = sizeKey(2), .sizeName = "大碗", .sizePrice = 125, .flavourPrice = 15};
    order();
    ASSERT_EQ(taken.lines.size(), 2);
    // 125 × 90% = 112.5, so 113; then 113 × 85% = 96.05, so 96; and the flavour on top.
    EXPECT_EQ(taken.lines[1][opitem::saleprice2], 96);
    // 96 + 15: neither rate lowers the flavour's price.
    EXPECT_EQ(taken.lines[1][opitem::saleprice], 111);
    EXPECT_EQ(taken.lines[1][opitem::okind], "促");
    const OrderTotals totals = totalsOf(firm.session, taken, true, 0);
    // 500 + 111 = 611; 5% of it is 30.55, rounded to 31, and 611 + 31 = 642.
    EXPECT_EQ(totals.amount, 611);
    EXPECT_EQ(totals.total, 642);
}

TEST_F(TouchPromotions, ACombinationAddsALineUnderAGroupKeyOfItsOwnForEachGoodsTaken) {
    // Stored first but with line_no 2, so that the offer's order can be seen to follow line_no and
    // not the order of storing.
    promotion(promotion5::table, {{"promno", "C1"},
                                  {"line_no", 2},
                                  {"tradeqty", 1},
                                  {"tsmno2", "M"},
                                  {"gpkno2", 6},
                                  {"tradeqty2", 1},
                                  {"promprice", 25}});
    promotion(promotion5::table, {{"promno", "C1"},
                                  {"line_no", 1},
                                  {"tradeqty", 1},
                                  {"tsmno2", "M"},
                                  {"gpkno2", 5},
                                  {"tradeqty2", 1},
                                  {"promdis", 50}});
    order();
    ASSERT_EQ(windows.combinations.size(), 1);
    const CombinationOffer& offer = windows.combinations[0];
    EXPECT_EQ(offer.goodsName, "牛肉麵");
    // One bowl is enough, as both rows require a quantity of 1. They share a promno and come as a
    // single offer.
    EXPECT_EQ(offer.counted, 1);
    ASSERT_EQ(offer.items.size(), 2);
    EXPECT_EQ(offer.items[0].name, "可樂"); // in the combination's order
    EXPECT_EQ(offer.items[0].category, "加購");
    // The drink is offered at a rate, 30 × 50% = 15, and the side at the fixed 25 instead of its
    // 40. The window is shown these prices, already worked out.
    EXPECT_EQ(offer.items[0].price, 15);
    EXPECT_EQ(offer.items[1].price, 25);

    ASSERT_EQ(taken.lines.size(), 3);
    // The bowl is used up by the combination, but the goods taken from it are left unmarked,
    // unlike the add-on of a quantity promotion.
    EXPECT_EQ(taken.lines[0][opitem::gnote15], "Y");
    const Row& drink = taken.lines[1];
    const Row& side = taken.lines[2];
    EXPECT_EQ(drink[opitem::goodno], "G2");
    EXPECT_EQ(drink[opitem::saleprice], 15);
    EXPECT_EQ(drink[opitem::cost], 12);
    EXPECT_EQ(drink[opitem::okind], "促");
    EXPECT_EQ(drink[opitem::gnote15], "");
    // The scripted window raised the last item to 2, and the line takes the quantity that the
    // window gives back.
    EXPECT_EQ(side[opitem::tradeqty], 2);
    EXPECT_EQ(side[opitem::cost], 18);
    // The items of a set meal share one group key; here the drink and the side have a key each,
    // following the bowl's 1.
    EXPECT_EQ(drink[opitem::bpkno], 2);
    EXPECT_EQ(side[opitem::bpkno], 3);
    EXPECT_EQ(side[opitem::line_no], 3);
}

TEST_F(TouchPromotions, AFailedReadLeavesTheOrderAsItWas) {
    order();
    // A full copy, so that the header can be compared too.
    const Order before = taken;
    Sql drop;
    // The combination's table is the one missing, so the touch fails while reading promotions.
    drop << "DROP TABLE " << promotion5::table;
    transacted(firm.store, [&] { firm.store.execute(drop); });
    // The store's own error reaches the caller here, not a Refusal.
    EXPECT_THROW(order(), StoreError);
    ASSERT_EQ(taken.lines.size(), 1);
    // The header is back as it was, keys included. This differs from a goods refused by its sale,
    // whose group key stays used.
    EXPECT_EQ(taken.header.values(), before.header.values());
}

// Calls inPeriod on a row that is not stored, with no order, window or setting involved.
TEST(PromotionPeriod, HoursAreComparedAsWrittenAndBothEndsCount) {
    Row row(promotion1::table);
    row.set(promotion1::begdate, Date(2026, 12, 29))
        .set(promotion1::enddate, Date(2026, 12, 29))
        .set(promotion1::beghour, 9)
        .set(promotion1::begmin, 5)
        .set(promotion1::endhour, 17)
        .set(promotion1::endmin, 30);
    // Varies day, hour and minute within the same month and keeps the row fixed at 9:05 to 17:30
    // on the 29th.
    const auto at = [&](int day, int hour, int minute) {
        return inPeriod(row, DateTime(Date(2026, 12, day), QTime(hour, minute)));
    };
    // One minute before the start is out and the start itself is in; the end is checked the same
    // way at 17:30 and 17:31.
    EXPECT_FALSE(at(29, 9, 4));
    EXPECT_TRUE(at(29, 9, 5));
    EXPECT_TRUE(at(29, 17, 30));
    EXPECT_FALSE(at(29, 17, 31));
    // Noon lies within the hours, so on the days before and after it is the date that rules the
    // promotion out.
    EXPECT_FALSE(at(30, 12, 0));
    EXPECT_FALSE(at(28, 12, 0));
}

} // namespace
} // namespace qnvex::salesdocs::touch
