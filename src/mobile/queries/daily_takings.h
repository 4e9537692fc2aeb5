#pragma once

#include "core/session/session.h"
#include "framework/grid/pages.h"
#include "trade/settlement/shift_tally.h"

namespace qnvex::mobile {

/// What a day's takings are asked for: the day, lists of codes that narrow its documents (empty lists ask nothing),
/// and whether voided sales slips are left out.
struct TakingsConditions {
    Date day;
    QString salespeople, departments;
    bool omitVoided = false;
};

/// What a row holds besides the columns of a sales slip, as the day's tally holds it: a return's amount, an advance's
/// cheque part and its whole amount, and what the grid shows of them and of the slips, each rounded to the amount
/// decimals.
inline constexpr auto backpay = trade::tally::returned;
inline constexpr auto chkprepay = trade::tally::advanceCheque;
inline constexpr auto preamt = trade::tally::advance;
/// An advance less its cheques; a slip's cheques, cards of its own and debts; its cash less the change.
inline constexpr auto advanceRest = trade::tally::advanceCash;
inline constexpr auto otherTakings = numberColumn("othpay", 14, 4);
inline constexpr auto cashTaken = trade::tally::cash;

struct DayTakings {
    /// The business day's sales slips, then its advances, then its returns, each in stored order, shown as rows of the
    /// slips' columns with the customer's `ctmname` and `shortname`.
    std::vector<Paged> rows;
    /// Sums over the rows, each value rounded to the amount decimals first: the business day's tally.
    Decimal sales, returns, advances, vouchers, cards, cash;
};

/// The documents of the user's data groups; advances, which have none, by their customers'. Only slips feed the slip
/// figures; a return is not taken off the sales, nor an advance counted as cash.
DayTakings dailyTakings(Session& session, const TakingsConditions& wanted);

} // namespace qnvex::mobile
