/*
 * Works out what one unit of a line's goods costs and writes it into a sales line. The cost is
 * first found in the home currency, from the goods' own two costs or from a purchase, and then
 * divided by the document's exchange rate. Where no cost is found, an empty optional goes up to
 * the caller, which falls back to another basis, to 0, or leaves the line alone.
 */
#include "trade/amounts/cost.h"

#include "core/lookup/lookup.h"
#include "core/settings/cost.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {
namespace {

std::optional<Decimal> homeCost(const Session& session, CostBasis basis, const Row& line) {
    if (basis == CostBasis::standard || basis == CostBasis::average)
        return getfldname(session.store, basis == CostBasis::standard ? goods::scost : goods::cost, goods::goodno,
                          line[common::goodno]);
    if (basis != CostBasis::purchasePrice)
        return {};
    // The newest purchase comes first because the date order is reversed. Goods and customer order
    // must both match.
    const auto purchase =
        session.store.first(rowsWith({{pitem::goodno, line[common::goodno]}, {pitem::salcno, line[pitem::salcno]}})
                                .select({pitem::saleprice, pitem::exrate})
                                .orderBy({pitem::datadate})
                                .reversed());
    if (!purchase)
        return {};
    // A purchase at 10 with rate 32 costs 320 at home.
    return ((*purchase)[pitem::saleprice] * rateOf(*purchase)).rounded(session.decimals().price);
}

} // namespace

CostBasis costBasis(const Settings& settings) {
    return CostBasis(settings[setting::unitCostRule]);
}

const Column<Decimal>& stockValueCost(const Settings& settings) {
    return costBasis(settings) == CostBasis::standard ? goods::scost : goods::cost;
}

CostBasis costBasisOr(const Settings& settings, CostBasis otherwise) {
    // Relies on the order of the enum: standard and average come before the options that need more
    // than the goods row.
    return costBasis(settings) <= CostBasis::average ? costBasis(settings) : otherwise;
}

std::optional<Decimal> unitCost(const Session& session, CostBasis basis, const Row& line, const Decimal& rate) {
    const auto cost = homeCost(session, basis, line);
    // The rate divides, so it must not be 0; `fillCost` passes it through `rateOf`, which turns 0
    // into 1.
    return cost ? std::optional((*cost / rate).rounded(session.decimals().price)) : std::nullopt;
}

Decimal ownCost(const Session& session, const Row& line, const Decimal& rate) {
    return unitCost(session, costBasisOr(session.settings, CostBasis::average), line, rate).value_or(0);
}

void fillCost(const Session& session, const Row& header, Row& line) {
    if (session.settings[setting::keepNonZeroLineCost] && !line[common::cost].isZero())
        return;
    const CostBasis basis = costBasis(session.settings);
    auto cost = unitCost(session, basis, line, rateOf(header));
    if (!cost && basis == CostBasis::purchasePrice)
        cost = unitCost(session, CostBasis::standard, line, rateOf(header));
    // Under the lot rule nothing is found, and the line keeps the cost it had.
    if (cost)
        line.set(common::cost, *cost);
}

} // namespace qnvex::trade
