#pragma once

// What the front desk took, by business day, shift (`schno`) and terminal (`machno`), as `business_day.h` places each
// document: the sales slips with what they came to and what paid them, the returns and the advances received. The
// daily and shift reports and the companion's day takings all read it, so that they never disagree. Returns and
// advances carry no shift: they count in the shift whose hours hold their time. A till return carries the till's
// terminal, and counts at it beside its sales; other returns and the advances carry none.

#include "core/session/session.h"
#include "platform/store/work_table.h"

namespace qnvex::trade {

struct TallyRequest {
    /// Business days.
    Date first, last;
    /// The shifts, as each document counts in one; a blank end is open.
    QString firstShift = {}, lastShift = {};
    /// With the sales slips and the returns carried forward to history, less the carry-forward's openings.
    bool history = false;
    /// How a document's data group is matched with the user's: the desktop's reports take whole items of the list.
    GroupTest groups = GroupTest::substring;
    /// Each further condition on its own table: `outp`, `preout`, `outback`.
    Condition slips = {}, advances = {}, returns = {};
};

/// What a document of the tally is.
enum class Tallied { slip = 1, advance, return_ };

/// The columns of a document of the tally, besides those of the sales slip that it shares: its kind; the day it counts
/// on; a slip's cash less its change, its other means and its count; an advance's amount, its cheque part and its
/// cash; a return's amount, the cash paid back on it and its count; and the cash that the document leaves in the
/// drawer. Every amount is rounded to the amount decimals.
namespace tally {
inline constexpr auto kind = integerColumn("tallykind");
inline constexpr auto day = dateColumn("shiftday");
inline constexpr auto cash = numberColumn("cashtaken", 14, 4);
inline constexpr auto other = numberColumn("othtaken", 14, 4);
inline constexpr auto slips = integerColumn("slips");
inline constexpr auto advance = numberColumn("preamt", 14, 4);
inline constexpr auto advanceCheque = numberColumn("chkprepay", 14, 4);
inline constexpr auto advanceCash = numberColumn("restprepay", 14, 4);
inline constexpr auto returned = numberColumn("backpay", 14, 4);
inline constexpr auto returnedCash = numberColumn("backcash", 14, 4);
inline constexpr auto returns = integerColumn("returns");
inline constexpr auto drawer = numberColumn("drawer", 14, 4);
} // namespace tally

/// An advance and a return as a row of the slips' columns: their number, date, time, customer, salesperson and
/// department where a slip keeps its own (an advance's department cut to the slip's width), and their amounts as
/// stored in the tally's columns.
void advanceAsSlip(const Row& advance, Row& row);
void returnAsSlip(const Row& back, Row& row);

/// The slip's columns that a document of the tally holds.
std::vector<ColumnDef> talliedSlipColumns();

/// Every document of the request in the user's data groups (advances, which have none, by their customers'): the
/// sales slips, then the advances, then the returns, each in the order of its date, each with the slip's columns of
/// talliedSlipColumns() and the tally's.
WorkTable talliedDocuments(Session& session, const TallyRequest& request);

/// The same added up by day, terminal and shift, in that order: one row for each, with the sums of the amounts, the
/// takings and the counts.
WorkTable talliedShifts(const WorkTable& documents);

/// The sums that the tally adds up by shift.
std::vector<ColumnDef> talliedSums();

} // namespace qnvex::trade
