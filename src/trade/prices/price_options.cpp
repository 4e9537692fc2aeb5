/*
 * Defines the constant option sets that tell the pricing code how each way of entering lines
 * differs. Pricing::by() looks up the asked rule in `rules`; a rule absent there yields an empty
 * price, and the order of that list does not matter. Some sets copy `rules` from others, and since
 * these objects are initialised in the order they are written, a source must stay above its users.
 */
#include "trade/prices/price_options.h"

namespace qnvex::trade::pricing {
namespace {

using Rule = PriceRule;
using Use = PriceOptions::Use;

// Extras such as customerPrice must be named by the caller, or by() has no price for that rule.
std::vector<Rule> usualRulesAnd(std::vector<Rule> more = {}) {
    more.insert(more.end(), {Rule::levelPrice, Rule::lastPrice, Rule::customerRate, Rule::goodsRate, Rule::slipRate});
    return more;
}

// With `rounds` off a price at a rate keeps its decimals, as 9.99 at 85 gives 8.4915; byCategory()
// rounds regardless.
PriceOptions fromText(std::vector<Rule> rules) {
    return {.rules = std::move(rules),
            .highestLevel = 5,
            .listWithoutCustomerPrice = true,
            .history = Use::bySetting,
            .categoryRateOnlyWithLevels = true,
            .keepsCategoryRate = true,
            .rounds = false};
}

// `listForZeroResult` must stay beside `scans`: it puts in the list price where the rule gave
// none, and againstListPrice() reads the price without testing for one.
PriceOptions scanned(bool removesTax) {
    return {.rules = usualRulesAnd({Rule::plainListPrice, Rule::customerPrice}),
            .listForZeroResult = true,
            .listWithoutCustomerPrice = true,
            .history = Use::bySetting,
            .removesTax = removesTax,
            .scans = true};
}

PriceOptions returnedAtListPrice(bool listForZeroLevelPrice) {
    return {.rules = usualRulesAnd({Rule::customerPrice}),
            .atFullRate = {Rule::levelPrice, Rule::lastPrice, Rule::customerPrice},
            .listBeyondHighestLevel = true,
            .listForZeroLevelPrice = listForZeroLevelPrice,
            .listWithoutCustomerPrice = true};
}

/// Any customer price that is missing is the list price, whatever the dealer level.
PriceOptions ordered(std::vector<Rule> atFullRate, bool lastPriceOnlyWithoutLevels) {
    return {.rules = usualRulesAnd({Rule::dealerPrice, Rule::customerPrice}),
            .atFullRate = std::move(atFullRate),
            .listWithoutCustomerPrice = true,
            .lastPriceFrom = PriceOptions::Lines::orders,
            .lastPriceOnlyWithoutLevels = lastPriceOnlyWithoutLevels};
}

} // namespace

// Without `rules` this serves standard() alone. Use::always reads the customer's level even while
// the dealer price setting is off.
const PriceOptions typedGoods{
    .dealerLevels = Use::always, .listBeyondHighestLevel = true, .listForZeroLevelPrice = true};
const PriceOptions gridDefault{};
const PriceOptions enteringQuantity{.removesTax = true};

const PriceOptions fills{.rules = usualRulesAnd({Rule::customerPrice, Rule::categoryRate}),
                         .listBeyondHighestLevel = true};
const PriceOptions copied{.rules = usualRulesAnd({Rule::customerPrice}), .listBeyondHighestLevel = true};
const PriceOptions lots{.rules = copied.rules, .listBeyondHighestLevel = true, .history = Use::bySetting};
const PriceOptions textImport = fromText(fills.rules);
const PriceOptions textTransfer = fromText(copied.rules);
const PriceOptions barcode = scanned(true);
const PriceOptions cashier = scanned(false);
// Under the level price rule a customer at level 7 ends up with the list price.
const PriceOptions serverItemTile = [] {
    PriceOptions options = scanned(false);
    options.highestLevel = 5;
    options.keepsDiscountGoodsPrice = false;
    return options;
}();
const PriceOptions slipRate{.rules = {Rule::slipRate}};
const PriceOptions simpleSlipRate{.rules = {Rule::slipRate}, .rounds = false};

const PriceOptions packageLayout{.rules = usualRulesAnd(), .lastPriceOnlyWithoutLevels = true};
const PriceOptions listPriceLayout{.rules = usualRulesAnd({Rule::levelRate}),
                                   .atFullRate = {Rule::levelPrice, Rule::lastPrice},
                                   .history = Use::never};
// With dealer levels never used the level is 0, so levelPrice gives the list price; a last price
// of zero, as for goods never sold to the customer, becomes the list price too.
const PriceOptions simpleBulkFill{
    .rules = {Rule::levelPrice, Rule::lastPrice}, .dealerLevels = Use::never, .listForZeroResult = true};

// `atFullRate` gives an agreed price a rate of 100, so that writeTo() replaces a rate already on
// the line.
const PriceOptions salesReturn{
    .rules = copied.rules, .atFullRate = {Rule::customerPrice}, .listBeyondHighestLevel = true};
const PriceOptions listPriceReturn = returnedAtListPrice(true);
const PriceOptions listPriceReturnBatch = returnedAtListPrice(false);

// Imported lines.

const PriceOptions importedSales{.rules = usualRulesAnd({Rule::dealerPrice, Rule::customerPrice}),
                                 .atFullRate = {Rule::levelPrice},
                                 .listBeyondHighestLevel = true,
                                 .listWithoutCustomerPrice = true,
                                 .slipRateOnlyWithLevels = true,
                                 .ratesSpareDiscountGoods = true};
const PriceOptions importedOrders{.rules = {Rule::levelPrice, Rule::lastPrice, Rule::customerRate, Rule::goodsRate},
                                  .highestLevel = 5,
                                  .lastPriceFrom = PriceOptions::Lines::orders,
                                  .lastPriceOnlyWithoutLevels = true};
const PriceOptions importedOlderLines{
    .rules = importedOrders.rules, .highestLevel = 5, .history = Use::never, .lastPriceOnlyWithoutLevels = true};

// baseWithoutTax takes the tax off before a rate is applied, while removesTax works on the
// finished prices. With both set, standard() would take it off twice.
const PriceOptions transfer{.rules = usualRulesAnd({Rule::customerPrice}),
                            .atFullRate = {Rule::levelPrice},
                            .dealerLevels = Use::never,
                            .listWithoutCustomerPrice = true,
                            .lastPriceFrom = PriceOptions::Lines::transfers,
                            .listBesideOwnPrices = true,
                            .baseWithoutTax = true};

// Quotations.

const PriceOptions quotation{
    .rules = usualRulesAnd(), .lastPriceFrom = PriceOptions::Lines::quotations, .lastPriceOnlyWithoutLevels = true};

// The customer order, by orderPriceRule().
const PriceOptions orderEntry = ordered({Rule::levelPrice, Rule::lastPrice}, true);
// Even with `atFullRate` empty, dealerPrice and customerPrice bring a standard price, since
// plainlyBy() sets it for them.
const PriceOptions orderCell = ordered({}, true);
const PriceOptions orderBatch = ordered({}, false);

// The packing form of customer orders.
const PriceOptions packedOrder{
    .rules = usualRulesAnd(), .lastPriceFrom = PriceOptions::Lines::orders, .lastPriceOnlyWithoutLevels = true};

} // namespace qnvex::trade::pricing
