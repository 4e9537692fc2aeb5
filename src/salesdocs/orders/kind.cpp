/*
 * Builds the customer order's document kind from the general one, adding a step that prepares
 * header and lines and an effect that carries the order's total into its project's used budget.
 * The other functions price order lines by the rule in the settings and compare a line's price
 * with its goods' cost.
 */
#include "core/lookup/lookup.h"
#include "salesdocs/orders/rules.h"
#include "schema/tables/case.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"
#include "trade/kinds/kinds.h"
#include "trade/kinds/stamp.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {
namespace {

using namespace trade;

void prepare(Session& session, Document& order) {
    stampKeyer(session, order.header);
    for (Row& line : order.lines)
        mirrorUnusedUnits(session.settings, line);
}

// An order without a project changes nothing. Otherwise the direction is a factor on the amount,
// which is added to the stored buduse after rounding to that column's decimals.
void chargeProject(Session& session, Document& order, Direction direction) {
    const QString project = order.header[salc::caseno];
    if (project.isEmpty())
        return;
    const Decimal charged = direction * chargedToProject(session, order.header);
    session.store.update(case_::table, {{case_::buduse, case_::buduse + charged.rounded(case_::buduse.decimals)}},
                         case_::caseno == project);
}

} // namespace

DocumentKind customerOrder() {
    DocumentKind kind = kinds::customerOrder();
    kind.savesEmpty = true;
    kind.prepare = prepare;
    kind.effects = chargeProject;
    return kind;
}

// The total times the header's rate, rounded to the decimals for totals: 100.50 at a rate of
// 30.125 is 3027.5625, or 3028 with no decimals.
Decimal chargedToProject(const Session& session, const Row& header) {
    const int decimals = amountDecimals(session, AmountDecimals::ofTotals, header);
    return (header[salc::tamount] * rateOf(header)).rounded(decimals);
}

Price orderPrice(const Session& session, const PriceQuestion& question, const PriceOptions& options) {
    return priceOf(session, question, orderPriceRule(session.settings), options);
}

void priceBrought(const Session& session, const PriceQuestion& question, Row& line) {
    const PriceRule rule = orderPriceRule(session.settings);
    // Under these two rules a price already on the line stands, and only a zero is filled. Under
    // any other rule the line is priced again, whatever it holds.
    if ((rule == PriceRule::dealerPrice || rule == PriceRule::customerPrice) && line[sitem::saleprice] != 0)
        return;
    orderPrice(session, question, pricing::orderBatch).writeTo(line);
}

// Strictly below: a price equal to the cost does not count.
bool isBelowCost(Store& store, const Row& line) {
    return line[sitem::saleprice] < getfldname(store, goods::scost, goods::goodno, line[sitem::goodno]);
}

} // namespace qnvex::salesdocs
