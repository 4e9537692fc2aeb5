/*
 * Turns the figures read of each document into what a statement shows: what is still unpaid, what
 * the document comes to, and the months' totals. `totals` goes over the months' documents and
 * picks for each the rate and the group that count. `total` then converts, rounds and adds a
 * single document, so both ways of choosing the rate end in the same sums. The rules decide
 * whether the stored home figures are used or the document's own figures at a rate.
 */
#include "trade/settlement/statement_reckoning.h"

#include "core/settings/operation.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/settlement.h"

namespace qnvex::trade::statements {

// Both `session` and `rules` are held by reference, so they must outlive the object.
Reckoning::Reckoning(Session& session, const StatementRules& rules)
    : session_(session), rules_(rules), keepsToGroups_(statements::keepsToGroups(session, rules)),
      // Only the home figures are rounded to the home decimals.
      homeDecimals_(rules.homeFigures ? int(session.settings[setting::homeCurrencyDecimals]) : 0) {}

Decimal Reckoning::unpaidOn(const Reckoned& slip) const {
    // The home total is converted already, so only what was paid and discounted is taken at the
    // slip's rate: a home total of 3000 with 40 paid at rate 30 leaves 1800.
    if (rules_.homeFigures)
        return inHome(slip.homeTotal - (slip.paid + slip.discount) * slip.rate);
    return (slip.unpaid() * slip.rate).rounded(slip.decimals);
}

Decimal Reckoning::totalOf(const Reckoned& document) const {
    if (!rules_.homeFigures)
        return (document.total * document.rate).rounded(document.decimals);
    if (rules_.homeReturnsToAmountDecimals)
        return document.homeTotal.rounded(document.decimals);
    return inHome(document.homeTotal);
}

void Reckoning::totals(StatementFigures& figures, const std::vector<MonthDocument>& documents,
                       const std::map<QString, Row>& first, bool isReturn) const {
    if (totalsAsRead()) {
        for (const MonthDocument& document : documents)
            totalAsRead(figures, document, isReturn);
        return;
    }
    for (const MonthDocument& document : documents) {
        const auto line = first.find(document.document->number);
        // Without a first line there is no rate to convert at, so the document stays out of the
        // totals.
        if (line == first.end())
            continue;
        const bool counts = rules_.groups == GroupsBy::lines ? admitted(line->second) : admitted(*document.document);
        if (counts)
            total(figures, document, rateOf(line->second), isReturn);
    }
}

void Reckoning::total(StatementFigures& figures, const MonthDocument& month, const Decimal& rate, bool isReturn) const {
    const Reckoned& document = *month.document;
    Decimal amount = document.amount;
    Decimal tax = document.tax;
    // The net amount is worked back from the total and the tax is the remainder, so the two add up
    // to the total before conversion. Home figures replace both below.
    if (TaxType(document.taxmark) == TaxType::included && rules_.taxIncluded != TaxIncluded::asStored) {
        amount = rules_.taxIncluded == TaxIncluded::rounded ? netOfIncluded(document.total, 0)
                                                            : (document.total / withTax).truncated();
        tax = document.total - amount;
    }
    const auto atRate = [&](const Decimal& figure) { return (figure * rate).rounded(document.decimals); };
    if (rules_.homeFigures) {
        amount = inHome(document.homeAmount);
        tax = inHome(document.homeTax);
    } else {
        amount = atRate(amount);
        tax = atRate(tax);
    }
    if (isReturn) {
        amount = -amount;
        tax = -tax;
    }
    const auto settled = [&](const Decimal& paid) {
        if (rules_.homeFigures && rules_.settledInHome)
            return inHome(paid * rate);
        return atRate(paid);
    };
    const Decimal received = settled(document.paid), discounted = settled(document.discount);
    // Rounded from the sum, not added from the two rounded parts: 4 paid and 4 discounted at rate
    // 0.1 without decimals give 0 and 0, but 1 together.
    const Decimal paid = settled(document.paid + document.discount);
    figures.amount += amount;
    figures.tax += tax;
    figures.settled += paid;
    figures.received += received;
    figures.discounted += discounted;
    if (month.listed)
        return;
    LeftOut& leftOut = figures.leftOut;
    ++leftOut.count;
    leftOut.amount += amount;
    leftOut.tax += tax;
    leftOut.settled += paid;
}

} // namespace qnvex::trade::statements
