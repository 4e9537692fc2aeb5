#pragma once

// The commission on a sales slip: what its amount bears before tax, and how up to five sharers divide it.

#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

#include <array>

namespace qnvex::trade {

/// How a customer's commission is earned (`ctmcomm.rmode`, copied onto each slip).
enum class CommissionBasis { none, onSales, onCollections };

inline constexpr int sharers = 5;

/// A sharer's columns on a sales slip: who, the salesperson's name, the rate and what was earned.
struct ShareColumns {
    Column<QString> name, salesperson;
    Column<Decimal> rate, amount;
};

inline constexpr std::array<ShareColumns, sharers> slipShares{{
    {outp::idname1, outp::salesname1, outp::rate1, outp::comm1},
    {outp::idname2, outp::salesname2, outp::rate2, outp::comm2},
    {outp::idname3, outp::salesname3, outp::rate3, outp::comm3},
    {outp::idname4, outp::salesname4, outp::rate4, outp::comm4},
    {outp::idname5, outp::salesname5, outp::rate5, outp::comm5},
}};

/// The slip's amount before tax: an amount that includes the tax loses it first. A return's header serves as well.
Decimal commissionBase(const Row& header, int decimals);

/// Fills the sharing columns of a sales slip at its save: the sharers, their rates (each a percent of the base) and
/// the mode, and what each earns and their sum (`totcomm`). A new slip, or one whose customer changed, takes them
/// from the customer's agreement as it is on file at that moment; an edit keeps the slip's own and works the amounts
/// out again from them, so that a later change of the agreement leaves saved slips as they were. The last sharer's
/// figure is rounded like the others: `totcomm` is the sum of what is rounded, never rounded apart.
void shareCommission(Store& store, Row& header, const Row* stored, int decimals);
/// The customer's agreement that shareCommission() reads, where it reads it.
std::optional<Query> commissionAsked(const Row& header, const Row* stored);

/// What each sharer of `slip` earns of `base`, a part of its amount before tax such as a return of its goods, at the
/// rates stored on the slip, rounded to `decimals`.
std::array<Decimal, sharers> sharesOf(const Row& slip, const Decimal& base, int decimals);

/// The share of `commission`, earned on `whole`, that `part` of it bears, rounded to `decimals`; 0 of a whole of 0.
Decimal partOf(const Decimal& commission, const Decimal& whole, const Decimal& part, int decimals);

/// The same of `part`, a part of the slip's total with tax such as what a receipt collected of it, in the share that
/// each sharer's stored commission is of the slip's total.
std::array<Decimal, sharers> collectedSharesOf(const Row& slip, const Decimal& part, int decimals);

} // namespace qnvex::trade
