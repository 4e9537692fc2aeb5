#pragma once

#include "core/session/refusal.h"
#include "platform/store/reads_ahead.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// Moves every counter by one version of a document, inside the caller's transaction. Applying records in each line
/// what it moved; undoing takes back exactly that.
void post(Session& session, const DocumentKind& kind, Document& document, Direction direction);

/// Whether a document with this header moves stock if it is saved now.
bool countsInStock(const Settings& settings, const PostingPolicy& policy, const Row& header);

/// What a stored line moved; for a line of older data, what it would have moved.
PostedMarks postedBy(const Settings& settings, const PostingPolicy& policy, const Row& header, const Row& line);

/// Of a transfer, the one that the goods leave.
QString warehouseOf(const PostingPolicy& policy, const Row& header, const Row& line);

/// The lot cell of a line of the document's own grid, where a refusal of the line's lot puts the cursor. The line is
/// counted among the document's lines, as the points' refusals count it.
std::optional<RefusedBox> lotCellOf(const Document& document, const Row& line);

/// Refuses a document of which a line would move stock in a warehouse without a code, or with one that is not on file
/// (as one that a code change renamed since it was typed), whose goods no report by warehouse would show. The refusal
/// names the header's box where the lines take the warehouse from the header, and else the line's cell, counted among
/// the lines of `typed`, the document as it was typed, blank lines and all. The warehouses are read in one look.
void refuseNowhere(Session& session, const DocumentKind& kind, const Document& document, const Document& typed);

/// What refuseNowhere() reads of the warehouses, where it reads anything, to ask it ahead.
std::optional<Query> warehousesAsked(Session& session, const DocumentKind& kind, const Document& document);

/// What posting the document in that direction reads before it writes, of the points and the stock rows, to ask it
/// ahead: the queries of the steps themselves.
ReadsAhead::Reads readsOfPosting(Session& session, const DocumentKind& kind, const Document& document,
                                 Direction direction);

/// Refuses what leaves less than nothing at a customer's counter (`cgoods`) where it took goods from there: a counter
/// sale or return of more than stands there, or an edit or delete of a placement whose goods have left the counter.
/// Called inside the writing transaction once the document has posted, or its stored version been undone.
void refuseShortCounters(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved);

/// With lots on, refuses goods lines that leave a lot of a warehouse having taken back from a customer's counter more
/// than it sent there (`counterLots`): a counter return into a lot that the counter never received, or of more than the
/// lot has out there, and an edit or delete of a placement whose goods have come back into its lot. One that had taken
/// back more already may keep it. Called where `refuseShortCounters` is, once the stored version is undone and before
/// the saved one is written.
void refuseOverReturnedLots(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved);

/// Refuses a lot that sent none of the goods from the warehouse to the customer's counter, as a counter return's lot
/// cell checks it while the clerk types. A blank lot is left to the save.
void refuseUnplacedLot(Store& store, const QString& customer, const QString& goods, const QString& warehouse,
                       const QString& lot);

/// Where the stored version moved goods in a warehouse that now holds none of them in any lot, as an edit or a delete
/// may leave it, removes the warehouse's row of the goods and its blank lot's row where that keeps no price or date.
void dropEmptied(Session& session, const DocumentKind& kind, const Document& stored);

} // namespace qnvex::trade
