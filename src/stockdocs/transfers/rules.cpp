/*
 * Works out the prices of transfer lines from the slip's customer and discount and from what the
 * line already holds. `transferPrice` answers for one line without changing it: a part left unset
 * tells the caller to keep the line's own value. `discountAllLines` instead writes a new price
 * straight into the lines it is given. Neither touches the slip's totals, so the caller must add
 * them up afterwards.
 */
#include "stockdocs/transfers/rules.h"

#include "core/lookup/lookup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "trade/prices/price_options.h"

namespace qnvex::stockdocs {
namespace {

// The ratio is rounded to two places before it becomes a percentage, so the result is whole: 85
// against a list price of 120 is 0.708, then 0.71, then 71. A list price of 0 gives 100 and avoids
// the division.
Decimal percentOf(const Decimal& price, const Decimal& listed) {
    return listed.isZero() ? Decimal(100) : (price / listed).rounded(2) * 100;
}

} // namespace

trade::Price transferPrice(Session& session, const Row& slip, const Row& line) {
    using enum trade::PriceRule;
    const trade::PriceRule rule = trade::salesPriceRule(session.settings);
    const trade::PriceQuestion question{
        .customer = slip[tran::ctmno], .goods = line[tritem::goodno], .slipRate = slip[tran::discrate]};
    const trade::Price found = trade::priceOf(session, question, rule, trade::pricing::transfer);
    if (!found.price)
        return {};
    // These are the values the line has before pricing; 0 counts as not filled in.
    const Decimal price = line[tritem::salepricea];
    const Decimal standard = line[tritem::saleprice2];
    // The list and the last price fill what is 0, and then a rate of 0 from the two.
    if (rule == levelPrice || rule == lastPrice) {
        // Price and standard are filled independently. With 0 and 0 on the line and 80 and 100
        // found, the result is 80 and 100; a typed price of 90 stays and gives 90 and 100.
        trade::Price result{.price = price.isZero() ? *found.price : price,
                            .standard = standard.isZero() ? *found.standard : standard};
        // The rate comes from the merged values, not from those found: a typed 90 against a
        // standard of 100 gives 90 percent. A rate already on the line is left unset in the result
        // and so survives.
        if (line[tritem::discrate].isZero())
            result.rate = percentOf(*result.price, *result.standard);
        return result;
    }
    // The rates and the customer's price set all three, and only on a line without a price.
    if (!price.isZero())
        return {};
    // For this rule the percentage is derived from the price and the standard instead of being
    // taken from `found.rate`.
    if (rule == customerPrice)
        return {found.price, found.standard, percentOf(*found.price, *found.standard)};
    return found;
}

// Overwrites `salepricea` even where a price was typed, and leaves the standard price and the
// line's rate as they are. The pointers must stay valid for the whole call.
void discountAllLines(Session& session, const Row& slip, std::vector<Row*> lines) {
    for (Row* line : lines) {
        const trade::PriceQuestion question{
            .customer = slip[tran::ctmno], .goods = (*line)[tritem::goodno], .slipRate = slip[tran::discrate]};
        line->set(tritem::salepricea,
                  *trade::priceOf(session, question, trade::PriceRule::slipRate, trade::pricing::simpleSlipRate).price);
    }
}

} // namespace qnvex::stockdocs
