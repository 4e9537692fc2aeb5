/*
 * Checks which price, standard price and rate come back for a customer and goods under a given
 * PriceRule and set of PriceOptions. The fixture files goods, customers, agreed prices and past
 * sales, and the case tables then ask for them by customer name, where "L3" is a customer of level
 * 3. The rule picks the source of the price and the options decide how a way of entry reads it:
 * levelPrice for L3 is 0 under fills but 105 under barcode. Results are compared as text through
 * shown.
 */
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sitem.h"
#include "support/test_firm.h"
#include "trade/prices/price_options.h"

namespace qnvex::trade {
namespace {

using enum PriceRule;

/// "price standard rate", with a dash for what stays.
QString shown(const Price& found) {
    // An unset value must stay apart from zero: "-" means that the rule leaves the cell alone, "0"
    // that it writes a zero.
    const auto part = [](const std::optional<Decimal>& value) { return value ? value->toString() : "-"; };
    return part(found.price) + " " + part(found.standard) + " " + part(found.rate);
}

class Prices : public testing::Test, public TestFirm {
protected:
    Prices() {
        // Dealer levels are on unless a test turns them off, and the expected values below depend
        // on that.
        settings.set(setting::dealerPrices, true);
        // Prices are filed for levels 1 and 6 only. Level 3 therefore has none, which lets the
        // cases tell options that answer 0 from those that fall back to 105.
        add(goods::table, {{goods::goodno, "G"},
                           {goods::kindno, "K"},
                           {goods::listprice, 105},
                           {goods::listprice1, 80},
                           {goods::listprice6, 60},
                           {goods::discrate, 33.33_d}});
        add(goods::table, {{goods::goodno, "OFF"}, {goods::kindno, "折扣券"}, {goods::listprice, -50}});
        for (const int level : {0, 1, 3, 6, 11})
            add(ctm::table,
                {{ctm::ctmno, QString("L%1").arg(level)}, {ctm::outside, level}, {ctm::discrate, level ? 90 : 0}});
        // For this customer the list price is read without tax by some options: 105 / 1.05 = 100.
        add(ctm::table, {{ctm::ctmno, "TAX"}, {ctm::tax3in, 1}});
        // The agreement ended yesterday. fills still takes its 70, while barcode passes over it
        // and gives 105.
        agree("L6", {{cgitem::goodno, "G"}, {cgitem::saleprice, 70}, {cgitem::edate, session.today().addDays(-1)}});
        // This is filed for other goods of the same kind K, so G can reach its rate of 50 only by
        // category: 80 × 50% = 40.
        agree("L1", {{cgitem::goodno, "OTHER"}, {cgitem::kindno, "K"}, {cgitem::corate, 50}});
        sell(opitem::table, "L1", 5, 77);
        // The older sale is added after the newer one, so a lookup that went by order of entry
        // would give 66 and not 77.
        sell(opitem::table, "L1", 1, 66);
        // L3 has its only sale in hopitem, so its 55 shows that the last price is looked up there
        // as well.
        sell(hopitem::table, "L3", 1, 55);
    }

    void agree(const char* customer, std::vector<std::pair<ColumnDef, Value>> values) {
        values.emplace_back(cgitem::ctmno, customer);
        add(cgitem::table, values);
    }

    void sell(const TableDef& lines, const char* customer, int day, int price) {
        // The columns of opitem serve for both tables, so those used here must exist in hopitem
        // too. The day doubles as the key, which keeps the rows of a table apart.
        add(lines, {{opitem::pkno, day},
                    {opitem::ctmno, customer},
                    {opitem::goodno, "G"},
                    {opitem::tradedate, Date(2025, 3, day)},
                    {opitem::saleprice, price}});
    }
};

TEST_F(Prices, EachWayOfEntryReadsTheRulesInItsOwnWay) {
    using namespace pricing;
    // Expected texts follow from the fixture. goodsRate for L1 is 80 × 33.33% = 26.664, which
    // fills rounds to 26.66 and textImport keeps. levelRate reads the level price 80 as a
    // percentage, 105 × 80% = 84. barcode sets the price against the list price, so 80 / 105 gives
    // 76.1905, yet under customerRate it shows the customer's 90. slipRate names both a rule and a
    // set of options, hence the written-out scopes.
    const struct {
        const PriceOptions& options;
        PriceRule rule;
        const char* customer;
        const char* expected;
        // Most cases ask for G; the others name goods that are not on file or the coupon with a
        // negative price, which barcode leaves at -50 without the customer's 90%.
        const char* goods = "G";
    } cases[] = {
        {fills, levelPrice, "L1", "80 - -"},
        {fills, levelPrice, "L3", "0 - -"},
        {fills, levelPrice, "L11", "105 - -"},
        {fills, levelPrice, "nobody", "105 - -"},
        {fills, levelPrice, "L1", "0 - -", "nothing"},
        {fills, lastPrice, "L1", "77 - -"},
        {fills, lastPrice, "L3", "55 - -"},
        {fills, customerRate, "L1", "72 80 90"},
        {fills, customerRate, "L0", "0 105 0"},
        {fills, goodsRate, "L1", "26.66 80 33.33"},
        {fills, PriceRule::slipRate, "TAX", "89.25 105 85"},
        {fills, levelRate, "L1", "- - -"},
        {fills, customerPrice, "L6", "70 70 -"},
        {fills, customerPrice, "L1", "80 80 -"},
        {fills, categoryRate, "L1", "40 80 -"},
        {copied, categoryRate, "L1", "- - -"},
        {textImport, levelPrice, "L6", "0 - -"},
        {textImport, goodsRate, "L1", "26.664 80 33.33"},
        {textImport, customerPrice, "L1", "105 105 -"},
        {textImport, categoryRate, "L1", "40 80 50"},
        {textTransfer, categoryRate, "L1", "- - -"},
        {barcode, levelPrice, "L1", "80 105 76.1905"},
        {barcode, levelPrice, "L3", "105 105 100"},
        {barcode, customerRate, "L0", "105 105 100"},
        {barcode, customerRate, "L1", "72 105 90"},
        {barcode, customerRate, "L1", "-50 -50 100", "OFF"},
        {barcode, customerPrice, "L6", "105 105 100"},
        {barcode, categoryRate, "L1", "105 105 100"},
        {barcode, levelPrice, "TAX", "100 100 100"},
        {cashier, levelPrice, "TAX", "105 105 100"},
        {cashier, plainListPrice, "L1", "105 105 100"},
        {pricing::slipRate, PriceRule::slipRate, "L11", "0 0 85"},
        {packageLayout, lastPrice, "L1", "80 - -"},
        {listPriceLayout, levelPrice, "L1", "80 80 100"},
        {listPriceLayout, lastPrice, "L3", "0 0 100"},
        {listPriceLayout, levelRate, "L1", "84 105 80"},
        {listPriceLayout, levelRate, "L11", "105 105 100"},
        {simpleBulkFill, levelPrice, "L1", "105 - -"},
        {simpleBulkFill, lastPrice, "L6", "105 - -"},
        {simpleBulkFill, customerRate, "L1", "- - -"},
        {salesReturn, customerPrice, "L1", "80 80 100"},
        {listPriceReturn, levelPrice, "L3", "105 105 100"},
        {listPriceReturn, customerPrice, "L1", "105 105 100"},
        {listPriceReturnBatch, levelPrice, "L3", "0 0 100"},
    };
    for (int row = 0; const auto& [options, rule, customer, expected, goods] : cases)
        EXPECT_EQ(shown(priceOf(session, {customer, goods, 85}, rule, options)), expected) << "row " << row++;
    // A price given with the request wins over the customer's rate: 21 stays, and the rate is
    // worked back from it, 21 / 105 = 20%.
    EXPECT_EQ(shown(priceOf(session, {"L1", "G", 0, 21}, customerRate, barcode)), "21 105 20");
}

TEST_F(Prices, OnlyTheTypedCellKeepsDealerLevelsWhenTheyAreOff) {
    EXPECT_EQ(standardPriceOf(session, {"L3", "G"}, pricing::typedGoods), 105);
    EXPECT_EQ(standardPriceOf(session, {"L3", "G"}, pricing::gridDefault), 0);
    EXPECT_EQ(standardPriceOf(session, {"TAX", "G"}, pricing::enteringQuantity), 100);
    settings.set(setting::dealerPrices, false);
    // With levels off, a typed goods code still gets the level 1 price of 80, while the grid
    // default returns to the list price.
    EXPECT_EQ(standardPriceOf(session, {"L1", "G"}, pricing::typedGoods), 80);
    EXPECT_EQ(standardPriceOf(session, {"L1", "G"}, pricing::gridDefault), 105);
    // The package layout answers 80 for this rule while levels are on; with them off, the last
    // sale at 77 comes through.
    EXPECT_EQ(shown(priceOf(session, {"L1", "G"}, lastPrice, pricing::packageLayout)), "77 - -");
    EXPECT_EQ(shown(priceOf(session, {"L1", "G"}, categoryRate, pricing::textImport)), "- - -");
}

TEST_F(Prices, AnOrderTakesItsLastPriceFromOrdersAndItsDealerPriceOnlyWithLevels) {
    using namespace pricing;
    // The first pair is spelled out so that the type of the braced one can be deduced. The prices
    // differ from those of the past sales, so 75 can only come from an order.
    for (const auto& [day, price] : {std::pair(5, 75), {1, 65}})
        add(sitem::table, {{sitem::ctmno, "L1"},
                           {sitem::goodno, "G"},
                           {sitem::datadate, Date(2025, 3, day)},
                           {sitem::saleprice, price}});
    // With levels on, order entry gives the level price of 80 even for lastOrdered, while the
    // batch gives the last order's 75; with levels off, entry gives 75 too.
    const struct {
        bool levels;
        const PriceOptions& options;
        PriceRule rule;
        const char* customer;
        const char* expected;
    } cases[] = {
        {true, orderEntry, levelPrice, "L1", "80 80 100"},
        {true, orderEntry, levelPrice, "L11", "0 0 100"},
        {true, orderEntry, lastOrdered, "L1", "80 80 100"},
        {true, orderCell, lastOrdered, "L1", "80 - -"},
        {true, orderBatch, lastOrdered, "L1", "75 - -"},
        {true, orderBatch, lastOrdered, "L3", "0 - -"},
        {true, orderBatch, lastPrice, "L1", "- - -"},
        {true, orderEntry, customerRate, "L1", "72 80 90"},
        {true, orderEntry, PriceRule::slipRate, "TAX", "89.25 105 85"},
        {true, orderEntry, dealerPrice, "L1", "80 80 -"},
        {true, orderEntry, customerPrice, "L6", "70 70 -"},
        {true, orderEntry, customerPrice, "L1", "105 105 -"},
        {true, orderEntry, categoryRate, "L1", "- - -"},
        {false, orderEntry, levelPrice, "L1", "105 105 100"},
        {false, orderEntry, lastOrdered, "L1", "75 75 100"},
        {false, orderCell, levelPrice, "L1", "105 - -"},
        {false, orderEntry, dealerPrice, "L1", "- - -"},
        {false, orderEntry, customerPrice, "L1", "105 105 -"},
    };
    for (int row = 0; const auto& [levels, options, rule, customer, expected] : cases) {
        // Set anew for each case, since the rows with levels on and off share one firm.
        settings.set(setting::dealerPrices, levels);
        EXPECT_EQ(shown(priceOf(session, {customer, "G", 85}, rule, options)), expected) << "row " << row++;
    }
    for (const auto& [option, rule] : {std::pair(1, lastOrdered), {5, none}, {6, dealerPrice}, {7, customerPrice}}) {
        settings.set(setting::orderPriceRule, option);
        EXPECT_EQ(orderPriceRule(settings), rule) << option;
    }
}

TEST_F(Prices, AQuantityTakesTheHighestTierThatItReaches) {
    // The tiers are filed out of order, so the choice cannot rest on the order of rows. maxqty
    // acts as the quantity from which a tier applies, and the rates come out as 99 from 10, 95
    // from 50 and 90 from 100.
    for (const int from : {50, 10, 100})
        agree("L0", {{cgitem::goodno, "G"},
                     {cgitem::maxqty, from},
                     {cgitem::saleprice2, 200},
                     {cgitem::corate, 100 - from / 10}});
    // A quantity of 5 is below the lowest tier and still gets its 99%: 200 × 99% = 198. 50 reaches
    // its tier exactly, 99 stays in it, and 500 takes the top one.
    for (const auto& [quantity, expected] :
         {std::pair(5, "198 200 99"), {50, "190 200 95"}, {99, "190 200 95"}, {500, "180 200 90"}})
        EXPECT_EQ(shown(tierPriceOf(session, {"L0", "G"}, quantity)), expected);
    // A customer without tiers gets nothing filled in, not a zero.
    EXPECT_EQ(shown(tierPriceOf(session, {"L3", "G"}, 5)), "- - -");
}

} // namespace
} // namespace qnvex::trade
