// What the suppliers' quotations make of the lines: least quantities, packs and tier prices.

#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/sqitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::purchasing::requirements {
namespace {

using trade::Document;

// Shared by the tier lookup and the lookup of least quantity and pack. It sets no order, so each
// caller adds the one that its choice depends on.
Query quotesOf(const QString& supplier, const QString& goods) {
    return from(sqitem::table).where(sqitem::supno == supplier && sqitem::goodno == goods);
}

/// The first quotation line in stored order decides the least quantity and the pack.
Row firstQuote(Store& store, const QString& supplier, const QString& goods) {
    return store.firstOrBlank(quotesOf(supplier, goods).orderBy({rowId(sqitem::table)}));
}

/// In the single-supplier mode the tools first give every line the header's supplier.
void stampSupplier(Session& session, Document& draft) {
    if (!session.settings[setting::requirementHasOneSupplier])
        return;
    // Replaces whatever supplier a line had. This has to come before the quotation lookups, which
    // go by the line's own supplier.
    for (Row& line : draft.lines)
        line.set(reqitem::supno, draft.header[require::supno]);
}

// `pack` must not be zero; `raisedToPack` tests that first.
bool inWholePacks(const Decimal& quantity, const Decimal& pack) {
    return (quantity % pack).isZero();
}

} // namespace

std::pair<Decimal, QString> tierPrice(Store& store, const QString& supplier, const QString& goods,
                                      const Decimal& quantity) {
    // Sorted by batch quantity and then by row id, so that tiers with equal batch quantities still
    // have a fixed order.
    const Query tiers = quotesOf(supplier, goods)
                            .select({sqitem::saleprice, sqitem::curtype})
                            .orderBy({sqitem::maxqty, rowId(sqitem::table)});
    // With tiers at 1, 100 and 500, a quantity of 250 leaves 1 and 100, and the reversed order
    // puts 100 first. A quantity of 0.5 leaves none.
    auto tier = store.first(tiers.where(sqitem::maxqty <= quantity).reversed());
    // The smallest tier also stands in when the matching one has a price of 0. Its own price is
    // then taken as it is.
    if (!tier || (*tier)[sqitem::saleprice].isZero())
        tier = store.first(tiers);
    if (!tier)
        return {};
    return {(*tier)[sqitem::saleprice], (*tier)[sqitem::curtype]};
}

Decimal raisedToMinimum(Store& store, const QString& supplier, const QString& goods, const Decimal& quantity) {
    const Decimal least = firstQuote(store, supplier, goods)[sqitem::lminqty];
    // A least quantity of 50 turns 30 into 50 and leaves 80 alone.
    return quantity <= least ? least : quantity;
}

std::optional<Decimal> raisedToPack(Store& store, const QString& supplier, const QString& goods,
                                    const Decimal& quantity) {
    const Decimal pack = firstQuote(store, supplier, goods)[sqitem::spquan];
    // The zero test has to come first, as both the remainder and the division use the pack as
    // divisor. A quantity already in whole packs must stop here, or the step below would add a
    // pack too many: 30 in packs of 10 would become 40.
    if (pack.isZero() || inWholePacks(quantity, pack))
        return {};
    // For 25 in packs of 10, the quotient 2.5 is cut to 2, one more makes 3 packs, and the result
    // is 30.
    return ((quantity / pack).truncated() + 1) * pack;
}

void applyMinimums(Session& session, Document& draft) {
    stampSupplier(session, draft);
    for (Row& line : draft.lines)
        line.set(reqitem::shipqty,
                 raisedToMinimum(session.store, line[reqitem::supno], line[reqitem::goodno], line[reqitem::shipqty]));
    // Records on the header that this step has run, whether or not a quantity changed.
    draft.header.set(require::minq_mark, 1);
    session.prompter.inform("最低量調整完成!");
}

void applyPacks(Session& session, Document& draft) {
    stampSupplier(session, draft);
    // The changes are gathered first and written after a single question for all of them. The
    // pointers into `draft.lines` stay valid because no line is added or removed before they are
    // used.
    std::vector<std::pair<Row*, Decimal>> raised;
    QString listed;
    for (Row& line : draft.lines) {
        // A converted line has been ordered as it stands.
        if (!line[reqitem::pono].isEmpty())
            continue;
        if (const auto packed =
                raisedToPack(session.store, line[reqitem::supno], line[reqitem::goodno], line[reqitem::shipqty])) {
            raised.emplace_back(&line, *packed);
            listed += "/" + line[reqitem::goodno];
        }
    }
    // The question comes up only when some line needs raising. On No the quantities stay as they
    // were; the header mark below is set on either answer.
    if (!raised.empty() && session.prompter.confirm("貨品" + listed + "採購數量不等於廠商包裝倍數,是否調整為包裝倍數?"))
        for (const auto& [line, packed] : raised)
            line->set(reqitem::shipqty, packed);
    draft.header.set(require::pk_mark, 1);
    session.prompter.inform("廠商包裝數核定完成!");
}

// The tier goes by the purchase quantity as it stands now, so a quantity raised afterwards keeps
// its old price until this runs again. A price already on the line is replaced.
void applyTierPrices(Session& session, Document& draft) {
    stampSupplier(session, draft);
    for (Row& line : draft.lines) {
        const auto [price, currency] =
            tierPrice(session.store, line[reqitem::supno], line[reqitem::goodno], line[reqitem::shipqty]);
        // The rate follows the currency, or an order in another currency would be valued at a rate of 0.
        line.set(reqitem::saleprice, price)
            .set(reqitem::curtype, currency)
            .set(reqitem::exrate, rateOfCurrency(session.store, currency));
    }
    draft.header.set(require::ckp_mark, 1);
    session.prompter.inform("批價調整完成!");
}

Decimal rateOfCurrency(Store& store, const QString& currency) {
    return getfldname(store, currency::exrate, currency::curtype, currency);
}

void fillFromHeader(Session& session, const Row& header, Row& line) {
    // A line that already has a supplier is left whole, so leaving the goods cell a second time
    // does not overwrite what was filled or typed.
    if (!session.settings[setting::requirementHasOneSupplier] || !line[reqitem::supno].isEmpty())
        return;
    line.set(reqitem::supno, header[require::supno])
        .set(reqitem::curtype, header[require::curtype])
        .set(reqitem::exrate, header[require::exrate]);
    const QString goods = line[reqitem::goodno];
    // Dividing by the header's rate turns the cost into the header's currency: a cost of 640 at a
    // rate of 32 gives a price of 20. A price already on the line stays.
    if (line[reqitem::saleprice].isZero() && session.settings[setting::requirementTakesCost])
        line.set(reqitem::saleprice,
                 (getfldname(session.store, goods::cost, goods::goodno, goods) / trade::rateOf(header))
                     .rounded(session.decimals().price));
    if (line[reqitem::mpmark] == 0)
        line.set(reqitem::mpmark, getfldname(session.store, goods::cobmk, goods::goodno, goods));
}

// Unlike the filling from the header, this replaces supplier, currency, price and rate whatever
// the line held. The purchase quantity is not touched.
void takeQuote(Session& session, Row& line, const Row& quote) {
    line.set(reqitem::supno, quote[sqitem::supno])
        .set(reqitem::curtype, quote[sqitem::curtype])
        .set(reqitem::saleprice, quote[sqitem::saleprice].rounded(session.decimals().price))
        .set(reqitem::exrate, rateOfCurrency(session.store, quote[sqitem::curtype]));
}

} // namespace qnvex::purchasing::requirements
