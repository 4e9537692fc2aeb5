/*
 * Works out the price, standard price and discount rate of one trade line. A function such as
 * salesPriceRule() turns a setting into a PriceRule; priceOf() then builds a Pricing, which reads
 * the customer's and the goods' rows, and by() applies the rule within the limits of the
 * PriceOptions. The values of a Price are optional, and writeTo() leaves a line's column alone
 * where its value is missing. Quantity tiers and quantity breaks are priced apart from the rules
 * and return an empty Price where none applies.
 */
#include "trade/prices/price_rule.h"

#include "core/lookup/lookup.h"
#include "core/output/criteria.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/qitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/tritem.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {
namespace {

using enum PriceRule;
using Use = PriceOptions::Use;

// The index is the customer's level, with the list price itself at 0. isKnownLevel() guards the
// lookups, so no option set may raise highestLevel above 10.
constexpr Column<Decimal> levelPrices[] = {goods::listprice,  goods::listprice1, goods::listprice2, goods::listprice3,
                                           goods::listprice4, goods::listprice5, goods::listprice6, goods::listprice7,
                                           goods::listprice8, goods::listprice9, goods::listprice10};

// A negative option becomes a huge size_t, so it fails the same test as one past the end and gives
// `none`.
PriceRule chosen(int option, std::initializer_list<PriceRule> rules) {
    return size_t(option) < rules.size() ? rules.begin()[option] : none;
}

bool applies(Use use, bool setting) {
    return use == Use::always || (use == Use::bySetting && setting);
}

Query pricesOfGoods() {
    std::vector<Selected> columns(std::begin(levelPrices), std::end(levelPrices));
    return from(goods::table).select(columns).alsoSelect({goods::discrate, goods::kindno});
}

Query agreements(const PriceQuestion& question) {
    return rowsWith({{cgitem::ctmno, question.customer}, {cgitem::goodno, question.goods}});
}

// Lives only within a single expression of the functions below, which is why it can keep
// references to the question and the options.
class Pricing {
public:
    // Members are initialised in the order of their declaration, and later ones read earlier ones:
    // level_ needs customer_ and usesLevels_, and list_ needs goods_. With dealer levels off the
    // level is 0, whatever the customer's row says.
    Pricing(const Session& session, const PriceQuestion& question, const PriceOptions& options)
        : session_(session), store_(session.store), question_(question), options_(options),
          customer_(store_.firstOrBlank(
              rowsWith({{ctm::ctmno, question.customer}}).select({ctm::outside, ctm::discrate, ctm::tax3in}))),
          goods_(store_.firstOrBlank(pricesOfGoods().where(goods::goodno == question.goods))),
          usesLevels_(applies(options.dealerLevels, session.settings[setting::dealerPrices])),
          level_(usesLevels_ ? customer_[ctm::outside] : 0), list_(goods_[goods::listprice]) {}

    Decimal standard() const { return withoutTax(base()); }
    Decimal listPrice() const { return withoutTax(list_); }

    Price by(PriceRule rule) const {
        Price found = std::ranges::count(options_.rules, rule) ? plainlyBy(rule) : Price();
        if (std::ranges::count(options_.atFullRate, rule))
            found = {found.price, found.price, 100};
        // Assigning a single value also drops the standard price and rate that the rule found;
        // againstListPrice() works them out anew.
        if (options_.scans && question_.scannedPrice)
            found = {question_.scannedPrice};
        else if (options_.scans && options_.keepsDiscountGoodsPrice && list_ < 0 &&
                 goods_[goods::kindno].startsWith("折扣"))
            found = {list_};
        // A missing price is filled in only for scans; otherwise it stays missing, and the line
        // keeps the price it has.
        if (options_.listForZeroResult && (found.price ? found.price->isZero() : options_.scans))
            found.price = list_;
        return options_.scans ? againstListPrice(found) : found;
    }

private:
    Decimal rounded(const Decimal& price) const { return price.rounded(session_.decimals().price); }
    bool isKnownLevel() const { return level_ >= 0 && level_ <= options_.highestLevel; }

    Decimal net(const Decimal& price) const { return customer_[ctm::tax3in] == 1 ? rounded(price / withTax) : price; }

    Decimal withoutTax(const Decimal& price) const { return options_.removesTax ? net(price) : price; }

    Decimal base() const {
        const Decimal price = levelBase();
        return options_.baseWithoutTax ? net(price) : price;
    }

    // Level 7 where highestLevel is 5 gives the list price or 0, as the options say. A known level
    // without a price likewise gives 0 unless the list price may stand in.
    Decimal levelBase() const {
        if (!isKnownLevel())
            return options_.listBeyondHighestLevel ? list_ : 0;
        const Decimal price = goods_[levelPrices[level_]];
        return price.isZero() && options_.listForZeroLevelPrice ? list_ : price;
    }

    // The rate is a percentage: 200 at 85 gives 170. A rate of 0 gives a price of 0, not the full
    // price.
    Price atRate(const Decimal& standard, const Decimal& rate) const {
        const Decimal price = standard * rate * 0.01_d;
        return {options_.rounds ? rounded(price) : price, standard, rate};
    }

    Price atRateOf(const Row& master) const {
        const Decimal rate = master[ctm::discrate];
        // A rate would shrink the deduction that discount goods stand for: -50 at 90 stays -50 and
        // does not become -45.
        if (options_.ratesSpareDiscountGoods && base() < 0 && goods_[goods::kindno].startsWith("折扣"))
            return {rounded(base()), base(), rate};
        return atRate(base(), rate.isZero() && options_.scans ? 100 : rate);
    }

    Price plainlyBy(PriceRule rule) const {
        switch (rule) {
        case none:
            break;
        case plainListPrice:
            return {list_};
        case levelPrice:
            return {base()};
        case lastPrice:
            if (usesLevels_ && options_.lastPriceOnlyWithoutLevels)
                return {base()};
            return {lastSold(), options_.listBesideOwnPrices ? std::optional(list_) : std::nullopt};
        case customerRate:
            return atRateOf(customer_);
        case goodsRate:
            return atRateOf(goods_);
        case slipRate:
            return usesLevels_ || !options_.slipRateOnlyWithLevels ? atRate(base(), question_.slipRate) : Price();
        case levelRate:
            // Reads the level's price column as a percentage of the list price: with 80 in the
            // column of level 2, a list price of 200 becomes 160. Level 0 is kept out because its
            // column holds the list price itself.
            return atRate(list_, level_ > 0 && isKnownLevel() ? goods_[levelPrices[level_]] : 100);
        case customerPrice:
            return agreed();
        case categoryRate:
            return usesLevels_ || !options_.categoryRateOnlyWithLevels ? byCategory() : Price();
        case dealerPrice:
            return usesLevels_ ? Price{base(), base()} : Price();
        }
        return {};
    }

    Decimal lastSold() const {
        using enum PriceOptions::Lines;
        if (options_.lastPriceFrom == orders)
            return lastInOwnLines(sitem::table);
        if (options_.lastPriceFrom == quotations)
            return lastInOwnLines(qitem::table);
        if (options_.lastPriceFrom == transfers)
            return lastTransferred();
        const auto latestIn = [this](const TableDef& lines) {
            return store_.first(from(lines, "opitem")
                                    .select({opitem::saleprice})
                                    .where(opitem::ctmno == question_.customer && opitem::goodno == question_.goods)
                                    .orderBy({opitem::tradedate})
                                    .reversed());
        };
        auto line = latestIn(opitem::table);
        // Carried-forward lines are read only when the current table has none, so a current sale
        // wins without comparing dates.
        if (!line && applies(options_.history, session_.settings[setting::historyTables]))
            line = latestIn(filedIn(opitem::table, Filed::carriedForward));
        return line ? (*line)[opitem::saleprice] : 0;
    }

    /// Orders and quotations, whose lines share these columns. Of two lines of the same date, the one stored later.
    Decimal lastInOwnLines(const TableDef& lines) const {
        const auto line =
            store_.first(from(lines, "sitem")
                             .select({sitem::saleprice})
                             .where(sitem::ctmno == question_.customer && sitem::goodno == question_.goods)
                             .orderBy({sitem::datadate, rowId(sitem::table)})
                             .reversed());
        return line ? (*line)[sitem::saleprice] : 0;
    }

    /// Of two transfers of the same date, the one stored later.
    Decimal lastTransferred() const {
        const auto line =
            store_.first(from(tritem::table)
                             .select({tritem::salepricea})
                             .where(tritem::goodno == question_.goods && tritem::ctmno == question_.customer)
                             .orderBy({descending(tritem::tradedate), descending(rowId(tritem::table))}));
        return line ? (*line)[tritem::salepricea] : 0;
    }

    Price agreed() const {
        auto row = store_.first(agreements(question_).select({cgitem::saleprice, cgitem::edate}));
        const Date today = question_.today.isEmpty() ? session_.today() : question_.today;
        // The end date counts only for scans, and the agreement still holds on that day: one
        // ending on the 10th lapses on the 11th. An empty end date never lapses.
        if (row && options_.scans && !(*row)[cgitem::edate].isEmpty() && (*row)[cgitem::edate] < today)
            row.reset();
        const Decimal price = row ? (*row)[cgitem::saleprice] : options_.listWithoutCustomerPrice ? list_ : base();
        return {price, options_.listBesideOwnPrices ? list_ : price};
    }

    // A row for the goods' own code within the category goes before the customer's rows for the
    // category at large.
    Price byCategory() const {
        const Query rates = rowsWith({{cgitem::ctmno, question_.customer}, {cgitem::kindno, goods_[goods::kindno]}})
                                .select({cgitem::corate});
        const auto own = store_.first(rates.where(cgitem::goodno == question_.goods));
        Price found = atRate(base(), own ? (*own)[cgitem::corate] : store_.value(cgitem::corate, rates));
        found.price = rounded(*found.price);
        if (!options_.keepsCategoryRate)
            found.rate.reset();
        return found;
    }

    // Restates the price as a discount on the list price: 150 against a list price of 200 gives a
    // rate of 75. A rate other than 100 stays as the rule gave it, and a list price of zero is not
    // divided by.
    Price againstListPrice(const Price& found) const {
        const Decimal price = withoutTax(*found.price), list = withoutTax(list_), rate = found.rate.value_or(100);
        return {price, list,
                rate == 100 && !list.isZero() ? (price * 100 / list).rounded(opitem::discrate.decimals) : rate};
    }

    const Session& session_;
    Store& store_;
    const PriceQuestion& question_;
    const PriceOptions& options_;
    const Row customer_;
    const Row goods_;
    const bool usesLevels_;
    const int level_;
    const Decimal list_;
};

} // namespace

// An option's number is its place in the list. Option 6 is levelRate here but dealerPrice for
// imported slips and orders, so these lists cannot be shared.
PriceRule salesPriceRule(const Settings& settings) {
    // Option 5 prices a line when its own rate is typed.
    return chosen(settings[setting::salesPriceRule], {levelPrice, lastPrice, customerRate, goodsRate, slipRate, none,
                                                      levelRate, customerPrice, categoryRate});
}

PriceRule returnPriceRule(const Settings& settings) {
    return chosen(settings[setting::salesReturnPriceRule],
                  {none, levelPrice, lastPrice, customerRate, goodsRate, customerPrice});
}

PriceRule cashierPriceRule(const Settings& settings) {
    return cashierPriceRule(settings[setting::cashierPriceRule]);
}

// Options 2 and 3 stand the other way round than in the sales rule: the goods' rate comes before
// the customer's.
PriceRule cashierPriceRule(int option) {
    return chosen(option, {plainListPrice, levelPrice, goodsRate, customerRate, customerPrice});
}

PriceRule importedSalesPriceRule(const Settings& settings) {
    return chosen(settings[setting::salesPriceRule],
                  {levelPrice, lastPrice, customerRate, goodsRate, slipRate, none, dealerPrice, customerPrice});
}

PriceRule importedLinePriceRule(int option) {
    return chosen(option, {levelPrice, lastPrice, customerRate, goodsRate, levelPrice});
}

PriceRule quotationPriceRule(const Settings& settings) {
    // Option 5 prices a line by its own rate, as it is typed.
    return chosen(settings[setting::quotationPriceRule], {levelPrice, lastPrice, customerRate, goodsRate, slipRate});
}

PriceRule orderPriceRule(const Settings& settings) {
    // Option 5 leaves the line to its discount dialog.
    return chosen(settings[setting::orderPriceRule],
                  {levelPrice, lastPrice, customerRate, goodsRate, slipRate, none, dealerPrice, customerPrice});
}

void Price::writeTo(Row& line) const {
    for (const auto& [column, value] :
         {std::pair(opitem::saleprice, price), {opitem::saleprice2, standard}, {opitem::discrate, rate}})
        if (value)
            line.set(column, *value);
}

Price priceOf(const Session& session, const PriceQuestion& question, PriceRule rule, const PriceOptions& options) {
    return Pricing(session, question, options).by(rule);
}

Decimal standardPriceOf(const Session& session, const PriceQuestion& question, const PriceOptions& options) {
    return Pricing(session, question, options).standard();
}

Price tierPriceOf(const Session& session, const PriceQuestion& question, const Decimal& quantity) {
    const Query tiers = agreements(question).select({cgitem::saleprice2, cgitem::corate}).orderBy({cgitem::maxqty});
    // Takes the highest tier reached: with tiers at 10 and 50, a quantity of 30 takes the one at
    // 10. A quantity of 5 reaches none and falls back to the lowest, again the one at 10.
    auto tier = session.store.first(tiers.where(cgitem::maxqty <= quantity).reversed());
    if (!tier)
        tier = session.store.first(tiers);
    if (!tier)
        return {};
    const Decimal standard = (*tier)[cgitem::saleprice2], rate = (*tier)[cgitem::corate];
    // A row that only holds the customer's own code or an agreed price is no tier.
    if (standard.isZero() && rate.isZero())
        return {};
    return {(standard * rate * 0.01_d).rounded(session.decimals().price), standard, rate};
}

Price goodsBreakPriceOf(const Session& session, const PriceQuestion& question, const PriceOptions& options,
                        const Row& goods, const Decimal& quantity, const Decimal& current) {
    constexpr int breaks = 10;
    const int rule = session.settings[setting::priceTierRule];
    if (rule == 0)
        return {};
    std::optional<Decimal> reached, rate;
    for (int number = 1; number <= breaks; ++number) {
        const Decimal from = goods.value(goods::table.numbered("maxqty", number).name).toDecimal();
        const Decimal percent = goods.value(goods::table.numbered("discrate", number).name).toDecimal();
        // The breaks may stand in any order: with 50 at 90 and 10 at 95, a quantity of 60 gets 90.
        // Of equal breaks the first stays, and one without a quantity or a percentage is passed
        // over.
        if (from > 0 && percent != 0 && from <= quantity && (!reached || from > *reached))
            reached = from, rate = percent;
    }
    if (!rate)
        return {};
    // The breaks discount the list price, not the dealer level's price.
    const Decimal standard = Pricing(session, question, options).listPrice();
    const Decimal price = (standard * *rate * 0.01_d).rounded(session.decimals().price);
    constexpr int whenLess = 2;
    // Under this rule the break must beat the current price: 180 against 180 changes nothing. A
    // current price of zero does not hold the break back.
    if (rule == whenLess && current != 0 && price >= current)
        return {};
    return {price, standard, *rate};
}

bool isGift(const Settings& settings, const Row& line) {
    const QString gift = settings[setting::giftLineKind];
    // The empty setting has to be ruled out first, or a line with a blank kind would match it and
    // count as a gift.
    return !gift.isEmpty() && gift != "0000" && big5::mid(line[opitem::okind], 0, 4).trimmed() == gift;
}

} // namespace qnvex::trade
