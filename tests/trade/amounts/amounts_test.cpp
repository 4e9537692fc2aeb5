/*
 * Checks the arithmetic of a slip from its lines up: line amounts, the slip's net, its tax, the
 * tax within an amount, special tax, unit cost and unit conversion. The fixture supplies settings,
 * a store and a session, and each test sets the columns and settings it depends on before calling
 * the function. Expected values are picked so that rounding at another step, or in another
 * direction, gives a different number.
 */
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "support/test_firm.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"

namespace qnvex::trade {
namespace {

class Amounts : public testing::Test, public TestFirm {
protected:
    // An empty goods number makes a line that the slip's amount leaves out.
    static Row line(const char* goods, Decimal quantity, Decimal price = 0) {
        return Row(opitem::table)
            .set(opitem::goodno, goods)
            .set(opitem::tradeqty, quantity)
            .set(opitem::saleprice, price);
    }

    Row header{outp::table};
};

TEST_F(Amounts, TaxIsFivePercentUnlessItIsTyped) {
    const struct {
        bool mayBeTyped;
        int taxmark, typed, tax;
    } cases[] = {{false, 1, 15, 17}, {false, 2, 15, 0}, {true, 1, 0, 17},
                 {true, 1, 15, 15},  {true, 2, 15, 15}, {true, 3, 0, 0}};
    // The net is 330: each 0.4 rounds to 0 on its own line, and the 99 has no goods number. Five
    // percent is 16.5, so 17. Every case sets all three header columns again, since the header is
    // shared between them.
    for (const auto& [mayBeTyped, taxmark, typed, tax] : cases) {
        settings.set(setting::taxIsTyped, mayBeTyped);
        Document slip{header.set(outp::taxmark, taxmark).set(outp::tax, typed).set(outp::exrate, 2),
                      {line("G", 3, 110), line("G", 1, 0.4_d), line("G", 1, 0.4_d), line("", 1, 99)}};
        totalsWithHomeCurrency(session, slip, 0);
        EXPECT_EQ(slip.header[outp::tamount], 330 + tax);
        // The home total comes from the home net: 330 at rate 2 is 660, and 5% more is 693.
        // Doubling the rounded 347 would give 694. A typed tax of 15 leaves it at 693 too.
        EXPECT_EQ(slip.header[outp::otamount], taxmark == 1 ? 693 : 660);
    }
}

TEST_F(Amounts, ALineIsRoundedOnceAHalfAwayFromZeroAndASlipCountsWhatItAsks) {
    const struct {
        Decimal quantity, price;
        int decimals;
        Decimal rate, amount;
    } cases[] = {{-1, 210.5_d, 0, 1, -211},    {1, 210.5_d, 0, 1, 211},    {3, 0.335_d, 2, 1, 1.01_d},
                 {-3, 0.335_d, 2, 1, -1.01_d}, {2, 10.25_d, 0, 1.5_d, 31}, {2, 10.25_d, 2, 1.5_d, 30.75_d}};
    // The rate goes in before the rounding: 2 × 10.25 × 1.5 is 30.75, so 31. Rounding 20.5 to 21
    // first would end at 32.
    for (const auto& c : cases) {
        EXPECT_EQ(lineAmount(c.quantity, c.price, c.decimals, c.rate), c.amount);
        EXPECT_EQ(lineAmount(line("G", c.quantity, c.price), c.decimals, opitem::saleprice, c.rate), c.amount);
    }
    const std::vector<Row> lines{line("G", 3, 110), line("", 1, 99.5_d), line("G", -1, 0.5_d)};
    // 330 less 1, as -0.5 rounds to -1. Counting every line adds the blank one's 99.5 as 100.
    EXPECT_EQ(amountOf(lines, 0), 329);
    EXPECT_EQ(amountOf(lines, 0, opitem::saleprice, Counted::every), 429);
    EXPECT_EQ(taxAt(429, 0), 21);
    EXPECT_EQ(taxAt(430, 0, 5.5_d), 24);
}

// A return's net and tax are the negatives of its sale's, and a half goes away from zero either way.
TEST_F(Amounts, TheNetOfAnAmountThatIncludesTheTaxIsRoundedAHalfAwayFromZero) {
    const struct {
        Decimal taxed;
        int decimals;
        Decimal net, tax;
    } cases[] = {{1050, 0, 1000, 50},
                 {-1050, 0, -1000, -50},
                 {22, 0, 21, 1},
                 {-22, 0, -21, -1},
                 {22.575_d, 0, 22, 0.575_d},
                 {-22.575_d, 0, -22, -0.575_d},
                 {-1, 2, -0.95_d, -0.05_d},
                 {0, 0, 0, 0}};
    // The tax is what the rounded net leaves, and is not rounded itself: 22.575 / 1.05 is 21.5, so
    // the net is 22 and the tax 0.575.
    for (const auto& c : cases) {
        EXPECT_EQ(netOfIncluded(c.taxed, c.decimals), c.net) << c.taxed.toString().toStdString();
        EXPECT_EQ(containedTax(c.taxed, c.decimals), c.tax) << c.taxed.toString().toStdString();
    }
}

TEST_F(Amounts, OnlyTaxableGoodsBearTaxAndADeductionLowersIt) {
    settings.set(setting::taxByGoods, true);
    add(goods::table, {{goods::goodno, "RICE"}, {goods::notaxmk, 1}});
    add(goods::table, {{goods::goodno, "WINE"}, {goods::staxmk, 1}, {goods::stax, 10}});
    Document slip{header.set(outp::taxmark, 1),
                  {line("RICE", 1, 200), line("WINE", 10, 110), line("OFF", -1, 100).set(opitem::btype, 1)}};
    totalsWithLevy(session, slip, 0);
    // WINE's 1100 holds 100 of special tax. The other 1000 less the deduction of 100 bears 45 of
    // tax, so the total is 200 + 1100 - 100 + 45.
    EXPECT_EQ(slip.header[outp::staxamo], 100);
    EXPECT_EQ(slip.header[outp::taxamount], 900);
    EXPECT_EQ(slip.header[outp::tamount], 1245);
    EXPECT_EQ(slip.lines[1][opitem::stax], 10);

    // Goods whose special tax stays in what bears the tax.
    add(goods::table, {{goods::goodno, "BEER"}, {goods::staxmk, 1}, {goods::stax, 10}, {goods::shmark, 1}});
    Document beer{Row(outp::table).set(outp::taxmark, 1), {line("BEER", 10, 110)}};
    totalsWithLevy(session, beer, 0);
    EXPECT_EQ(beer.header[outp::staxamo], 100);
    EXPECT_EQ(beer.header[outp::taxamount], 1100);
    EXPECT_EQ(beer.header[outp::tamount], 1155);
}

TEST_F(Amounts, ALineIsCostedInTheSlipsCurrency) {
    add(goods::table, {{goods::goodno, "G"}, {goods::scost, 30}, {goods::cost, 20}});
    // Day 5 is stored first, so the expected price is not that of the row added last.
    for (const auto& [day, price] : {std::pair(5, 4), {1, 9}})
        add(pitem::table, {{pitem::salcno, "S1"},
                           {pitem::goodno, "G"},
                           {pitem::datadate, Date(2025, 3, day)},
                           {pitem::saleprice, price},
                           {pitem::exrate, 30}});
    header.set(outp::exrate, 3);
    // At rate 3, 30 gives 10 and 20 gives 6.67. Order S1 takes day 5's price, 4 × 30 / 3 = 40; S2
    // has no price and falls back to 10. Rule 3 keeps the line's own 7.
    for (const auto& [rule, order, cost] :
         {std::tuple(0, "", 10_d), {1, "", 6.67_d}, {2, "S1", 40_d}, {2, "S2", 10_d}, {3, "", 7_d}}) {
        settings.set(setting::unitCostRule, rule);
        Row sold = line("G", 1).set(opitem::salcno, order).set(opitem::cost, 7);
        fillCost(session, header, sold);
        EXPECT_EQ(sold[opitem::cost], cost) << rule;
    }
}

TEST_F(Amounts, QuantitiesAreConvertedOnceAndFallBackToTheBaseUnit) {
    settings.set(setting::secondQuantityUnit, 1);
    settings.set(setting::subQuantityUnit, 2);
    const Row item = Row(goods::table).set(goods::unit, "個").set(goods::punit1, "箱").set(goods::pquan1, 12);
    Row sold = line("G", 24, 5);
    convertQuantity(session, sold, item);
    // The second call finds the line converted and leaves 2箱, though 36 would make 3. The price is
    // then 5 × 12 = 60. The item has no second pack unit, so subqty stays at the base quantity of
    // 24.
    convertQuantity(session, sold.set(opitem::tradeqty, 36), item);
    convertPrice(session, sold);
    EXPECT_EQ(sold[opitem::wtradeqty].toString() + sold[opitem::wunit], "2箱");
    EXPECT_EQ(sold[opitem::wsaleprice], 60);
    EXPECT_EQ(sold[opitem::subqty], 24);
}

} // namespace
} // namespace qnvex::trade
