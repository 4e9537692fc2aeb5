#include "trade/amounts/analysis.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"

#include <gtest/gtest.h>

namespace qnvex::trade {
namespace {

/// Two of 100 at a unit cost of 60, at rate 2: 400 of sales and 240 of cost before any tax.
TEST(AnalysedAmounts, FollowTheTaxOfTheSlipTheGoodsAndTheSettings) {
    using enum TaxType;
    const struct {
        AnalysisTax tax;
        std::optional<TaxType> type;
        std::optional<bool> untaxed;
        bool costInHome;
        Decimal sales, cost;
    } cases[] = {
        // Without the tax: only a price that includes it loses it.
        {{}, included, false, false, 380.95_d, 240},
        {{}, added, false, false, 400, 240},
        {{}, std::nullopt, false, false, 400, 240},
        // With it: a price to which it is added gains it, every cost too, a zero-rated slip's included.
        {{.withTax = true}, added, false, false, 420, 252},
        {{.withTax = true}, zeroRated, false, false, 400, 252},
        {{.withTax = true}, std::nullopt, std::nullopt, false, 400, 252},
        // By goods: only goods known to be taxed take part.
        {{.byGoods = true}, included, true, false, 400, 240},
        {{.byGoods = true}, included, std::nullopt, false, 400, 240},
        {{.byGoods = true}, included, false, false, 380.95_d, 240},
        {{.withTax = true, .byGoods = true}, added, true, false, 400, 240},
        {{.withTax = true, .byGoods = true}, added, false, false, 420, 252},
        // A cost filled from the goods master is in home currency already.
        {{}, added, false, true, 400, 120},
    };
    for (const auto& [tax, type, untaxed, costInHome, sales, cost] : cases) {
        const AnalysedLine line{.quantity = 2,
                                .price = 100,
                                .cost = 60,
                                .costInHome = costInHome,
                                .rate = 2,
                                .taxType = type,
                                .untaxedGoods = untaxed};
        const LineAmounts amounts = analysedAmounts(line, tax, 2);
        SCOPED_TRACE(testing::Message() << tax.withTax << tax.byGoods << int(type.value_or(none)) << costInHome);
        EXPECT_EQ(amounts.sales, sales);
        EXPECT_EQ(amounts.cost, cost);
    }
    // A return counts negative, and a rate of 0 as 1.
    const LineAmounts returned = analysedAmounts({.quantity = -1, .price = 10, .cost = 7, .rate = 0}, {}, 0);
    EXPECT_EQ(returned.sales, -10);
    EXPECT_EQ(returned.cost, -7);
}

/// The goods ranking takes the tax as the slips have it: 5:394 does not make an untaxed goods item keep out of it.
TEST(AnalysedAmounts, BySlipsAloneLeaveTheGoodsAside) {
    Settings settings;
    settings.set(setting::analysesIncludeTax, true);
    settings.set(setting::taxByGoods, true);
    const AnalysedLine line{.quantity = 2, .price = 100, .taxType = TaxType::added, .untaxedGoods = true};
    EXPECT_EQ(analysedAmounts(line, AnalysisTax::of(settings), 0).sales, 200);
    EXPECT_EQ(analysedAmounts(line, AnalysisTax::ofSlips(settings), 0).sales, 210);
}

/// A slip of 100 before the tax, 105 with it, at rate 2.
TEST(AnalysedSlips, CountTheAmountOrTheTotalAndASalespersonsTheTotalWithoutAnIncludedTax) {
    using enum TaxType;
    const struct {
        TaxType type;
        Decimal amount, total;
        Decimal withoutTax, withTax, salesperson;
    } cases[] = {
        {added, 100, 105, 200, 210, 210},
        // A slip whose amount includes the tax keeps it in both.
        {included, 105, 105, 200, 210, 200},
        {zeroRated, 100, 100, 200, 200, 200},
        {none, 100, 100, 200, 200, 200},
    };
    for (const auto& [type, amount, total, withoutTax, withTaxAmount, salesperson] : cases) {
        const AnalysedSlip slip{.amount = amount, .total = total, .rate = 2, .taxType = type};
        SCOPED_TRACE(int(type));
        EXPECT_EQ(analysedSlipAmount(slip, {}, 2), withoutTax);
        EXPECT_EQ(analysedSlipAmount(slip, {.withTax = true}, 2), withTaxAmount);
        EXPECT_EQ(salesFigure(slip, 2), salesperson);
    }
    // Rounded at the end, halves away from zero, and a rate of 0 counts as 1.
    EXPECT_EQ(salesFigure({.total = 100, .rate = 0, .taxType = included}, 2), 95.24_d);
    EXPECT_EQ(analysedSlipAmount({.amount = -52.5_d, .rate = 0}, {}, 0), -53);
}

/// The same line on a slip of 300 before a tax of 20: a report of whole slips counts the slip's amount for the sales.
TEST(AnalysedAmounts, OfAWholeSlipCountTheSlipsAmountAndItsOwnTax) {
    using enum TaxType;
    const struct {
        AnalysisTax tax;
        TaxType type;
        std::optional<bool> untaxed;
        Decimal sales, cost;
    } cases[] = {
        {{}, included, false, 571.43_d, 240},
        {{}, added, false, 600, 240},
        {{.withTax = true}, added, false, 640, 252},
        {{.withTax = true}, included, false, 600, 252},
        {{.withTax = true}, zeroRated, false, 600, 252},
        {{.byGoods = true}, included, true, 600, 240},
        {{.byGoods = true}, included, false, 571.43_d, 240},
        {{.withTax = true, .byGoods = true}, added, true, 600, 240},
        {{.withTax = true, .byGoods = true}, added, std::nullopt, 600, 240},
    };
    for (const auto& [tax, type, untaxed, sales, cost] : cases) {
        const AnalysedLine line{.quantity = 2,
                                .price = 100,
                                .cost = 60,
                                .rate = 2,
                                .taxType = type,
                                .untaxedGoods = untaxed,
                                .slipAmountAndTax = std::pair<Decimal, Decimal>(300, 20)};
        const LineAmounts amounts = analysedAmounts(line, tax, 2);
        SCOPED_TRACE(testing::Message() << tax.withTax << tax.byGoods << int(type) << untaxed.value_or(false));
        EXPECT_EQ(amounts.sales, sales);
        EXPECT_EQ(amounts.cost, cost);
    }
}

} // namespace
} // namespace qnvex::trade
