#pragma once

#include "core/session/session.h"

namespace qnvex::trade {

enum class PriceRule {
    none,
    plainListPrice, // whatever the customer's dealer level
    levelPrice,
    lastPrice,
    customerRate,
    goodsRate,
    slipRate,
    levelRate, // the goods' dealer prices are percentages of the list price
    customerPrice,
    categoryRate,
    dealerPrice, // the level price as the price and the standard price, only where the goods have dealer prices
};

/// Settings 1:271, 3:354 and 3:133.
PriceRule salesPriceRule(const Settings& settings);
PriceRule returnPriceRule(const Settings& settings);
PriceRule cashierPriceRule(const Settings& settings);
/// The front desk's five rules by their option, which the server's item tile reads from a setting of its own.
PriceRule cashierPriceRule(int option);
/// Setting 1:271 as an imported sales set is priced afresh: option 6 takes the dealer level's price itself, as an
/// order's option 6 does, in place of the level's percentage of the list price.
PriceRule importedSalesPriceRule(const Settings& settings);
/// An option of 1:271 or 1:262 as imported order lines and the older lines file are priced afresh: only the first
/// five, and the slip's rate (4), which these lines cannot know, prices at the level price as option 0 does.
PriceRule importedLinePriceRule(int option);
/// Setting 1:245.
PriceRule quotationPriceRule(const Settings& settings);
/// Setting 1:262.
PriceRule orderPriceRule(const Settings& settings);

/// How one way of entering lines reads the rules. price_options.h has a row for each.
struct PriceOptions {
    enum class Use { never, bySetting, always };

    /// Any other rule gives nothing.
    std::vector<PriceRule> rules = {};
    /// These rules also make their price the standard price, at a rate of 100.
    std::vector<PriceRule> atFullRate = {};

    /// Setting 1:274.
    Use dealerLevels = Use::bySetting;
    int highestLevel = 10;
    /// Where the list price stands in, instead of 0.
    bool listBeyondHighestLevel = false;
    bool listForZeroLevelPrice = false;
    bool listForZeroResult = false;
    /// Without a price for the customer: the list price, instead of the level price.
    bool listWithoutCustomerPrice = false;

    /// Whether the last price is also looked for in carried-forward lines: setting 8:398.
    Use history = Use::always;
    /// The lines that the last price is looked for in: the document's own kind.
    enum class Lines { sales, orders, quotations, transfers } lastPriceFrom = Lines::sales;
    bool lastPriceOnlyWithoutLevels = false;
    bool categoryRateOnlyWithLevels = false;
    bool slipRateOnlyWithLevels = false;
    /// The customer's and the goods' rates leave goods of a category beginning with 折扣 whose price is negative at
    /// that price, rounded: a discount entered as goods is not discounted again.
    bool ratesSpareDiscountGoods = false;
    /// The last and the customer's price come with the list price as their standard price.
    bool listBesideOwnPrices = false;
    /// The level price, and the price that the rates apply to, lose the tax for a customer whose prices include it.
    bool baseWithoutTax = false;
    bool keepsCategoryRate = false;
    bool rounds = true;
    /// For a customer whose prices include the tax.
    bool removesTax = false;
    /// A scan must end with a price. A customer's or goods' rate of 0 counts as 100, an expired price is passed over,
    /// discount goods keep their negative price, and the rate tells how far the price lies below the list price.
    bool scans = false;
    /// With `scans`: goods of a category beginning with 折扣 and a negative list price keep that price, whatever the
    /// rule.
    bool keepsDiscountGoodsPrice = true;
};

struct PriceQuestion {
    QString customer;
    QString goods;
    /// The header's `discrate`.
    Decimal slipRate = {};
    /// The price in a composite barcode, which comes before every rule.
    std::optional<Decimal> scannedPrice = {};
    /// The day an agreed price must not have expired by, with `scans`; blank: the session's today.
    Date today = {};
};

/// What is absent stays as it is on the line.
struct Price {
    std::optional<Decimal> price = {};    // saleprice
    std::optional<Decimal> standard = {}; // saleprice2
    std::optional<Decimal> rate = {};     // discrate, in percent

    void writeTo(Row& line) const;
    bool operator==(const Price&) const = default;
};

/// A customer or goods that is not on file counts as one with all figures 0. No price is converted between currencies.
Price priceOf(const Session& session, const PriceQuestion& question, PriceRule rule, const PriceOptions& options);

/// The price that the rates apply to: the list price, or that of the customer's dealer level.
Decimal standardPriceOf(const Session& session, const PriceQuestion& question, const PriceOptions& options);

/// By the customer's quantity tiers for the goods; the lowest tier also serves smaller quantities. Empty without tiers.
Price tierPriceOf(const Session& session, const PriceQuestion& question, const Decimal& quantity);

/// By the goods' own quantity breaks, from the list price, as setting 3:352 asks: always, or only where that is less
/// than `current`. The break is the highest that the quantity reaches; a break of no quantity or no rate takes no part.
/// The list price loses the tax where `options` remove it for the customer. Empty where no break applies.
Price goodsBreakPriceOf(const Session& session, const PriceQuestion& question, const PriceOptions& options,
                        const Row& goods, const Decimal& quantity, const Decimal& current);

/// Whether the line's sales category is the one that is given away.
bool isGift(const Settings& settings, const Row& line);

} // namespace qnvex::trade
