#pragma once

// 單據結轉: documents dated on or before a day move from the live tables into their history twins (`houtp` beside
// `outp`), each with everything that holds it and everything that it holds, as `holds.cpp` declares them. What the
// moved documents left in stock becomes an opening receiving slip per warehouse, or as many as its lines need, marked
// `hmark` 1, whose lines hold what they left of each goods item and lot, so that the stock, lot and counter re-totals,
// which read the live tables, find what they found before; what the moved sales slips and returns left of a customer's
// points becomes an opening sales slip of the day, so that the points re-total finds them too. Only settled documents
// move, so the partners' balances stay on the live ones.

#include "core/session/session.h"
#include "platform/store/work_table.h"

#include <set>

namespace qnvex::trade {

/// A kind of document that can be carried forward: its header table, which has a history twin, its captions, and, as
/// the document's kind declares them, its number, its date and the tables of its lines that move into their twins
/// with it, all of them live. The deletion of history finds their twins through `historyTwin`.
struct CarriedKind {
    const TableDef* header;
    /// In the criteria ("銷貨"), the history deletion's too, and in the preview the kind's document name ("銷貨單").
    QString choice;
    QString caption = {};
    Column<QString> number = {};
    Column<Date> date = {};
    std::vector<const TableDef*> lines = {};
    /// Whether what stands now is worked out from the kind's lines carried forward as from the live ones, no opening
    /// standing for them: the counters', whose stock, lots and ledger read every placement, return, sale and count.
    /// Their history is never deleted.
    bool countsFromHistory = false;
};
/// The kinds, in the order of the criteria and of the history query bars, the counters' last.
const std::vector<CarriedKind>& carriedKinds();

struct CarryForwardCriteria {
    /// The last day carried forward; no later than the closing date.
    Date until;
    /// Of `carriedKinds()`, by header table; the documents of the others stay.
    std::vector<const TableDef*> kinds;
    /// Of the partner of a kind that has one; both ends included, a blank end open.
    QString fromPartner = {};
    QString toPartner = {};
};

namespace carried {
inline constexpr auto caption = textColumn("caption", 10);
inline constexpr auto number = textColumn("number", 20);
inline constexpr auto date = dateColumn("date");
inline constexpr auto partner = textColumn("partner", 10);
/// Whether it moves: `yes` or `no`.
inline constexpr auto moves = textColumn("moves", 2);
inline const QString yes = "是", no = "否";
inline constexpr auto why = textColumn("why", 120);
/// The header table, for the move.
inline constexpr auto table = textColumn("tablename", 20);
} // namespace carried

/// Refuses a day after the closing date, or without one.
void refuseCarryDay(Session& session, Date until);

/// Every document that the criteria take, with whether it moves and, where it stays, why: in the order of the kinds,
/// then of their numbers.
WorkTable previewCarryForward(Session& session, const CarryForwardCriteria& criteria);

struct CarriedForward {
    int documents = 0;
    int batches = 0;
    /// What stayed after all that the preview said moved, because another workstation changed it meanwhile.
    QStringList changedMeanwhile;
    /// The opening receiving slips written or added to, and the opening sales slips of the points customers.
    std::set<QString> openings;
    std::set<QString> pointsOpenings;
};

/// Moves what the preview says moves, some 500 documents to a transaction, each batch whole with what holds it: inside
/// its transaction each document is looked at again, and a batch in which one no longer moves as the preview said is
/// left where it is. Logs each batch.
CarriedForward carryForward(Session& session, const CarryForwardCriteria& criteria, const WorkTable& preview,
                            const QString& program);

} // namespace qnvex::trade
