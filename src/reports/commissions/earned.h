#pragma once

// What commissions a period earned. Each slip pays as it was saved: its mode, sharers and rates are those copied onto
// it then, never the agreement as it is today. A slip that pays on sales earns its stored commission on its date and
// gives back, on a return's date, the return's amount before tax at the slip's rates. One that pays on collections
// earns on each receipt's date the share of its stored commission that the receipt collected of its total, and gives
// back a return's share on the day a receipt offsets that return. A return that names no slip gives nothing back.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "platform/store/work_table.h"

namespace qnvex::reports::commission {

// The columns of an earned row, beside `outp::tradedate` (when it was earned), `outp::tradeno` (the document that
// earned it: the slip, the return or the receipt), `outp::ctmno` and `outp::salesno`.
inline constexpr auto kind = textColumn("kind", 6); // 銷貨, 銷退, 收款 or 沖銷退
inline constexpr auto slipno = textColumn("slipno", 10);
inline constexpr auto basis = textColumn("basis", 4); // 銷貨 or 收款
inline constexpr auto sharer = textColumn("idname", 40);
inline constexpr auto salesname = textColumn("salesname", 10);
inline constexpr auto rate = numberColumn("rate", 10, 4);
/// The slip's amount before tax, a return's, or the part of it that a receipt collected.
inline constexpr auto base = numberColumn("base", 14, 4);
inline constexpr auto earned = numberColumn("comm", 14, 4);

/// One row for each sharer of each document of the period, commissions in the home currency. The criteria's range of
/// `outp::tradedate` is the period, `outp::ctmno` the customers and, where it is filled, `sharer` the sharer's name.
WorkTable sharedCommissions(Session& session, const Criteria& criteria);

/// One row for each slip and return of the period by the salesperson's commission of the slip (`comamt`), earned on
/// sales: criteria as above, with a range of `outp::salesno`.
WorkTable salespersonCommissions(Session& session, const Criteria& criteria);

} // namespace qnvex::reports::commission
