#pragma once

// The balances that partners keep of what their documents gave them: a customer's points, and a partner's advances
// in home currency and by currency. Each is listed where it differs from what the documents add up to, and rebuilt
// from them in one transaction, each change written to the activity log.

#include "trade/recheck/recheck.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade {

/// The columns of the differences.
namespace balancecheck {

/// The customer or supplier.
inline constexpr auto code = textColumn("code", 10);
/// Of advances, the currency of a balance, or "本幣" for the advances in home currency; of points, blank.
inline constexpr auto what = textColumn("what", 4);
inline constexpr auto stored = numberColumn("stored");
inline constexpr auto counted = numberColumn("counted");

} // namespace balancecheck

/// Each customer of the range whose points are not what the sales slips earned and spent for it, less what the returns
/// took back. Carried-forward slips keep no points: the carry-forward's opening slip of each customer holds what they
/// left.
WorkTable pointDifferences(Session& session, const CodeRange& customers);
/// Writes each customer's points as the documents give them, and returns how many changed.
int recheckPoints(Session& session, const CodeRange& customers);

/// Each partner of the range whose advances in home currency, or balance of advances in a currency, are not what its
/// advances paid less what the write-offs, live or carried forward, spent of them.
WorkTable advanceDifferences(Session& session, const Ledger& ledger, const CodeRange& partners);
/// Writes them as the documents give them, adding a balance that is missing, and returns how many changed.
int recheckAdvances(Session& session, const Ledger& ledger, const CodeRange& partners);

} // namespace qnvex::trade
