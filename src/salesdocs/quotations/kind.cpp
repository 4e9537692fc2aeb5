/*
 * Supplies the rules of a customer quotation: what is filled in on its lines, how its totals are
 * worked out and which prices are refused. customerQuotation takes the general kind and puts the
 * three local functions into its hooks. The profit that prepare writes on each line is what
 * totalQuotation later adds up, so the totals depend on prepared lines. The lowest price and
 * margin functions stand outside the local namespace and can be called from elsewhere.
 */
#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/prices.h"
#include "salesdocs/quotations/rules.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"
#include "trade/kinds/kinds.h"
#include "trade/kinds/stamp.h"

namespace qnvex::salesdocs {
namespace {

using namespace trade;

// Works out the profit of each line and collects the lines' pkno in one pass; the set then tells
// which combination rows still have a line.
void prepare(Session& session, Document& quotation) {
    stampKeyer(session, quotation.header);
    std::set<int> ids;
    for (Row& line : quotation.lines) {
        // The profit of one unit, rounded to price decimals: a price of 12.5 and a cost of 10 give
        // 2.5. It is negative when the price is below cost.
        line.set(qitem::profit, (line[qitem::saleprice] - line[qitem::cost]).rounded(session.decimals().price));
        mirrorUnusedUnits(session.settings, line);
        ids.insert(line[qitem::pkno]);
    }
    // The rows of a line that is gone go with it.
    std::erase_if(quotation.extraLines, [&](const Row& row) { return !ids.contains(row[qitem2::pkno]); });
}

// The order matters: totalQuotation sets the amount, the tax is worked out from it, and the grand
// total needs both.
void total(Session&, Document& quotation, int decimals) {
    Row& header = quotation.header;
    totalQuotation(header, quotation.lines, decimals);
    // Only the triplicate invoice works its tax out; another type keeps what was typed.
    if (taxTypeOf(header) == TaxType::added)
        header.set(quot::tax, (header[quot::amount] * taxRate).rounded(decimals));
    // Added up for every tax type, so a typed tax counts too: 1000 with a tax of 50 gives 1050.
    header.set(quot::tamount, header[quot::amount] + header[quot::tax]);
}

// Applies only to users held to the lowest price. It goes through all lines before it refuses, so
// the user sees every price to correct at once.
void checkLowestPrices(Session& session, const Document& quotation, const Document*) {
    if (!session.user.heldToLowestPrice)
        return;
    const int places = session.decimals().price;
    QString report;
    for (const Row& line : quotation.lines) {
        const Decimal limit =
            lowestPriceOf(session.store, session.settings, quotation.header[quot::ctmno], line[qitem::goodno]);
        // A limit of 0 means that no lowest price is set. A price equal to the limit passes: with
        // a limit of 100, 100 is accepted and 99.5 is reported.
        if (limit != 0 && line[qitem::saleprice] < limit)
            report +=
                QString("貨品:%1單價:%2低於最低成交價%3\r")
                    .arg(line[qitem::goodno].trimmed(), line[qitem::saleprice].toFixed(places), limit.toFixed(places));
    }
    if (!report.isEmpty())
        throw Refusal(report);
}

} // namespace

// Starts from the shared kind, so whatever is not replaced here stays as it is for other users of
// that kind.
DocumentKind customerQuotation() {
    DocumentKind kind = kinds::customerQuotation();
    kind.prepare = prepare;
    kind.totals = total;
    kind.checks = checkLowestPrices;
    return kind;
}

// With the setting on, the limit comes from the customer's own goods list and needs both keys;
// there is no fallback to the goods record. With it off, the customer is ignored.
Decimal lowestPriceOf(Store& store, const Settings& settings, const QString& customer, const QString& goodno) {
    if (!settings[setting::lowestPriceByCustomerGoods])
        return getfldname(store, goods::limitprice, goods::goodno, goodno);
    return getfldname(store, cgitem::limitprice, {{cgitem::goodno, goodno}, {cgitem::ctmno, customer}});
}

// Each line goes through lineAmount with the decimals before it is added, so the totals agree with
// the line amounts and not with one rounding at the end.
void totalQuotation(Row& header, const std::vector<Row>& lines, int decimals) {
    Decimal amount, cost, profit, lowest;
    for (const Row& line : lines) {
        amount += trade::lineAmount(line, decimals, qitem::saleprice);
        cost += trade::lineAmount(line, decimals, qitem::cost);
        profit += trade::lineAmount(line, decimals, qitem::profit);
        lowest += trade::lineAmount(line, decimals, qitem::limitprice);
    }
    header.set(quot::amount, amount)
        .set(quot::totcost, cost)
        .set(quot::totprofit, profit)
        .set(quot::tlimitamo, lowest)
        .set(quot::prate, marginOf(profit, amount));
}

// A quotation with an amount of zero gets a margin of 0 instead of a division by zero. Otherwise
// the result is a fraction: 250 of 1000 gives 0.25, not 25.
Decimal marginOf(const Decimal& profit, const Decimal& amount) {
    return amount.isZero() ? Decimal() : profit / amount;
}

} // namespace qnvex::salesdocs
