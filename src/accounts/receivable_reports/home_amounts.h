#pragma once

// What the reports of money owed count of a document, in home currency: a partner who buys in several currencies owes
// one sum, and every report that says what it owes says the same.

#include "core/session/session.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// A document in home currency.
struct Valued {
    Decimal total, received, discount, tax;
};

/// A document's figures as a reading of many documents takes them, without a row of each: its total as `total()`
/// names it, and what was received and allowed and its rate (`exrate`, where 0 stands for 1), in its own currency.
struct OwnFigures {
    Decimal total, received, discount, rate;
};

/// How documents become home currency: at their rates, in the amount decimals A; or, in home-decimals mode (1:338
/// "2"), from the stored home totals, with what was received and allowed at the rate in the home decimals H.
class HomeAmounts {
public:
    HomeAmounts(const Session& session, const trade::Ledger& ledger);

    Valued of(const Row& document) const;
    /// What is still open of a slip.
    Decimal unpaid(const Row& slip) const;
    /// The same where the slip had received `received` and been allowed `discount`, in its own currency.
    Decimal unpaid(const Row& slip, const Decimal& received, const Decimal& discount) const;
    Decimal unpaid(const OwnFigures& slip) const;
    /// The slips of the ledger of which unpaid() may be anything, for a reading to narrow itself to first: those whose
    /// total is not what was received and allowed, or in home-decimals mode every one, whose figures are rounded apart.
    Condition mayBeUnpaid(const trade::Ledger& ledger) const;
    /// The whole of a return.
    Decimal whole(const Row& document) const;
    Decimal whole(const OwnFigures& document) const;
    /// In home currency whatever the mode, as the advance figures are.
    Decimal atRate(const Row& document, const Column<Decimal>& amount) const;

    /// The total that the figures take: the stored home total in home-decimals mode, else the document's own.
    const Column<Decimal>& total() const;

    /// What is open of a slip in its own currency.
    static Decimal unpaidOf(const Row& slip);

private:
    bool homeMode_;
    int amountPlaces_;
    int homePlaces_;
};

} // namespace qnvex::accounts
