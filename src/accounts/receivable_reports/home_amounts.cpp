/*
 * Turns a document's figures into home currency in one of two ways, chosen once per object from
 * the settings. Home mode starts from the stored home total and rounds each converted deduction;
 * the other mode multiplies the document's own figures by the rate. The unpaid() overloads that
 * take a row end in the one for OwnFigures, which alone holds the formula.
 */
#include "accounts/receivable_reports/home_amounts.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {

// The amount decimals are asked for with an empty row, so one number of places serves every
// document valued by this object.
HomeAmounts::HomeAmounts(const Session& session, const trade::Ledger& ledger)
    : homeMode_(session.settings[setting::homeAmountTotals] == 2),
      amountPlaces_(trade::amountDecimals(session, ledger.decimals, Row())),
      homePlaces_(session.settings[setting::homeCurrencyDecimals]) {}

Valued HomeAmounts::of(const Row& document) const {
    const Decimal rate = trade::rateOf(document);
    // Valued is filled by position with four decimals, so a changed order would still compile.
    if (homeMode_)
        return {document[outp::otamount], (document[outp::moneypay] * rate).rounded(homePlaces_),
                (document[outp::discount] * rate).rounded(homePlaces_), document[outp::otax]};
    const Decimal total = (document[outp::tamount] * rate).rounded(amountPlaces_);
    // The tax of a tax-included slip is the part of its total; the others' stored tax is in the slip's currency and
    // is converted like every other figure.
    const Decimal tax = trade::taxTypeOf(document) == trade::TaxType::included
                            ? trade::containedTax(total, 0)
                            : (document[outp::tax] * rate).rounded(amountPlaces_);
    return {total, (document[outp::moneypay] * rate).rounded(amountPlaces_),
            (document[outp::discount] * rate).rounded(amountPlaces_), tax};
}

Decimal HomeAmounts::unpaid(const Row& slip) const {
    return unpaid(slip, slip[outp::moneypay], slip[outp::discount]);
}

Decimal HomeAmounts::unpaid(const Row& slip, const Decimal& received, const Decimal& discount) const {
    return unpaid({slip[total()], received, discount, slip[outp::exrate]});
}

// The modes can differ: for a total of 10 at 30.4 with 4 received, 2 allowed and no decimals, a
// stored 304 leaves 304 - 122 - 61 = 121, while the other mode rounds 4 × 30.4 = 121.6 to 122.
Decimal HomeAmounts::unpaid(const OwnFigures& slip) const {
    const Decimal rate = slip.rate.isZero() ? 1 : slip.rate;
    if (homeMode_)
        return (slip.total - (slip.received * rate).rounded(homePlaces_) - (slip.discount * rate).rounded(homePlaces_))
            .rounded(homePlaces_);
    return ((slip.total - slip.received - slip.discount) * rate).rounded(amountPlaces_);
}

Condition HomeAmounts::mayBeUnpaid(const trade::Ledger& ledger) const {
    // A slip of 8 at 30.3, with 6 received and 2 allowed, is settled in its own currency, yet a
    // stored 242 leaves 242 - 182 - 61 = -1.
    if (homeMode_)
        return {};
    const auto own = [&](const Column<Decimal>& column) { return ledger.of(ledger.slips, column); };
    // A small remainder passes here and may still round to zero, so callers test unpaid() again.
    return own(outp::tamount) - own(outp::moneypay) - own(outp::discount) != Decimal(0);
}

Decimal HomeAmounts::whole(const Row& document) const {
    return homeMode_ ? document[outp::otamount] : whole({document[outp::tamount], {}, {}, document[outp::exrate]});
}

Decimal HomeAmounts::whole(const OwnFigures& document) const {
    return homeMode_ ? document.total
                     : (document.total * (document.rate.isZero() ? 1 : document.rate)).rounded(amountPlaces_);
}

const Column<Decimal>& HomeAmounts::total() const {
    return homeMode_ ? outp::otamount : outp::tamount;
}

Decimal HomeAmounts::atRate(const Row& document, const Column<Decimal>& amount) const {
    return (document[amount] * trade::rateOf(document)).rounded(amountPlaces_);
}

Decimal HomeAmounts::unpaidOf(const Row& slip) {
    return slip[outp::tamount] - slip[outp::moneypay] - slip[outp::discount];
}

} // namespace qnvex::accounts
