/*
 * Prices a line from the figures it already has, from the goods' quantity breaks, or in full when
 * an import brings it without a price. A zero counts as a figure not given, so the same tests
 * decide what to fill in and what to keep.
 */
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/opitem.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {

// A price of 0 with a discrate goes through discountedPrice; with neither, saleprice2 stands as it
// is.
Decimal currentPrice(const Row& line, int priceDecimals) {
    return line[opitem::saleprice] != 0  ? line[opitem::saleprice]
           : line[opitem::discrate] != 0 ? trade::discountedPrice(line, priceDecimals)
                                         : line[opitem::saleprice2];
}

void followGoodsBreaks(const Session& session, const trade::PriceQuestion& question, Row& line, const Row& item,
                       const trade::PriceOptions& options, int priceDecimals) {
    if (trade::isGift(session.settings, line))
        return;
    trade::goodsBreakPriceOf(session, question, options, item, line[opitem::tradeqty],
                             currentPrice(line, priceDecimals))
        .writeTo(line);
}

void priceFileLine(const Session& session, const trade::PriceQuestion& question, Row& line,
                   const trade::PriceOptions& options, int priceDecimals) {
    // A price from the file skips this whole block, the quantity breaks included.
    if (line[opitem::saleprice] == 0) {
        const trade::Price found = trade::priceOf(session, question, trade::salesPriceRule(session.settings), options);
        found.writeTo(line);
        // Set before the breaks are weighed, because followGoodsBreaks reads it through
        // currentPrice. When no price is found it becomes 0, and currentPrice falls back to the
        // discount or saleprice2.
        line.set(opitem::saleprice, found.price.value_or(0).rounded(priceDecimals));
        followGoodsBreaks(session, question, line, trade::storedGoods(session.store, line[opitem::goodno]), options,
                          priceDecimals);
    }
    // As the slip form's goods take it, so that what the slip says of its discount is what its prices took off.
    if (line[opitem::saleprice2] == 0)
        line.set(opitem::saleprice2, trade::standardPriceOf(session, question, options));
}

} // namespace qnvex::salesdocs
