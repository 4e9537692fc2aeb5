/*
 * Posts a document by walking its line tables and handing each line that moves to
 * `moving::LineMove` with the set of marks it may move. Applying takes those marks from the
 * present settings and header; undoing takes them from postedBy(), which prefers what the line
 * itself recorded. The marks that come back are kept in the line, so that a later undo does not
 * hang on settings changed since. readsOfPosting() lists reads of the same steps ahead of time and
 * has to stay in step with post().
 */
#include "trade/posting/posting.h"

#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "trade/posting/moving.h"
#include "trade/posting/points.h"

namespace qnvex::trade {
namespace moving {

// The policy must have a `counter`: the optional is dereferenced untested, so callers ask first.
QString counterOf(const PostingPolicy& policy, const Row& header, const Row& line) {
    return (*policy.counter == CounterOf::header ? header : line)[common::ctmno];
}

// The most that any line of this document may move; leftOutFor() then narrows it line by line.
PostedMarks postable(const Settings& settings, const PostingPolicy& policy, const Row& header) {
    PostedMarks marks;
    if (countsInStock(settings, policy, header))
        marks |= settings[setting::lotsModule] ? Posted::stock | Posted::lot | Posted::destinationLot
                                               : PostedMarks(Posted::stock);
    if (policy.order && (!policy.order->unless || header[*policy.order->unless].isEmpty()))
        marks |= Posted::orderLine | Posted::orderSubQuantity;
    if (policy.counter)
        marks |= Posted::counter;
    return marks;
}

// A table without the posted column reads as no marks, the same as a stored zero.
PostedMarks marksIn(const Row& line) {
    return PostedMarks::fromInt(line.has(postedColumn.name) ? line[postedColumn] : 0);
}

} // namespace moving

namespace {

bool namesStoredLot(const Row& line) {
    return line.has(common::lotno.name) && !line[common::lotno].isEmpty() && line.id() != 0;
}

/// A line that names a lot in older data came from a layout that posts lots.
PostedMarks leftOutFor(const PostingPolicy& policy, const Row& line) {
    // Where `leftOut` holds the lot mark, a stored line without marks that names a lot still moves
    // its lot, while a new line, with id 0, does not.
    PostedMarks had = moving::marksIn(line);
    if (!had && namesStoredLot(line))
        had = Posted::lot;
    return policy.leftOut & ~had;
}

} // namespace

void post(Session& session, const DocumentKind& kind, Document& document, Direction direction) {
    session.store.requireTransaction("單據的過帳");
    if (kind.effects)
        kind.effects(session, document, direction);
    postPoints(session, kind, document, direction);
    const Row& header = document.header;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting)
            continue;
        const PostingPolicy& policy = *table.posting;
        const PostedMarks allowed = moving::postable(session.settings, policy, header);
        // Gathers the codes of the whole table first, so that its rows can be read together and
        // not line by line.
        moving::StockRows stockRows = moving::stockRowsOf(session, policy, header, document.*rows);
        for (Row& line : document.*rows) {
            if (!policy.moves(line))
                continue;
            // A line saved with lots on still gives its lot back after lots are turned off,
            // because undoing follows the line's record.
            const PostedMarks wanted = direction == Direction::apply ? allowed & ~leftOutFor(policy, line)
                                                                     : postedBy(session.settings, policy, header, line);
            const LinePosting posting{document, line, direction, wanted.testFlag(Posted::stock)};
            // Accessory lines run through the same loop; comparing the member pointer keeps this
            // step to the document's own lines.
            if (kind.lineEffects && rows == &Document::lines)
                kind.lineEffects(session, posting);
            const PostedMarks done =
                moving::LineMove(session, stockRows, policy, posting, line, header[kind.date], wanted).run();
            // Keeps the marks that run() returned, not those asked for. This changes only the row
            // in memory; storing it is left to the caller.
            if (direction == Direction::apply && line.has(postedColumn.name))
                line.set(postedColumn, int(done.toInt()));
        }
    }
}

ReadsAhead::Reads readsOfPosting(Session& session, const DocumentKind& kind, const Document& document,
                                 Direction direction) {
    ReadsAhead::Reads reads;
    if (direction == Direction::apply && kind.points == PointsMove::sale && session.settings[setting::pointsModule])
        if (auto points = PointRates::askedOf(document.lines))
            reads.emplace_back(*std::move(points), Store::Asked::each);
    // asked() only builds the queries, so nothing is read here.
    for (const auto& [table, rows] : kind.lineTables())
        if (table.posting)
            for (Query& query : moving::stockRowsOf(session, *table.posting, document.header, document.*rows).asked())
                reads.emplace_back(std::move(query), Store::Asked::rows);
    return reads;
}

std::optional<RefusedBox> lotCellOf(const Document& document, const Row& line) {
    // Matched by address: `line` must be an element of `document.lines`, and an equal copy or an
    // accessory line finds nothing. The third line gives 2.
    const auto at = std::ranges::find(document.lines, &line, [](const Row& each) { return &each; });
    if (at == document.lines.end() || !line.has(common::lotno.name))
        return std::nullopt;
    return RefusedBox{.column = common::lotno.name.toString(), .line = int(at - document.lines.begin())};
}

bool countsInStock(const Settings& settings, const PostingPolicy& policy, const Row& header) {
    // With `receivingMaySkipStock` off, a receipt with `stmark` 1 counts in stock all the same; a
    // sale so marked does not.
    const bool mayBeMarked =
        policy.counting == Counting::unlessMarked ||
        (policy.counting == Counting::unlessMarkedWhereOffered && settings[setting::receivingMaySkipStock]);
    return policy.warehouse != Warehouse::none && !(mayBeMarked && header[common::stmark] == 1);
}

PostedMarks postedBy(const Settings& settings, const PostingPolicy& policy, const Row& header, const Row& line) {
    // The `recorded` flag tells a line that posted and moved nothing from one that recorded
    // nothing, whose marks are worked out below.
    if (const PostedMarks marks = moving::marksIn(line); marks & Posted::recorded)
        return marks;
    if (!policy.moves(line))
        return {};
    PostedMarks marks = moving::postable(settings, policy, header) & ~leftOutFor(policy, line);
    // Before lines recorded what they moved, a layout without a lot cell moved no lot, unless the line named one.
    if (policy.choosesLot && !namesStoredLot(line))
        marks &= ~PostedMarks(Posted::lot);
    return marks;
}

// `transfer` and `none` read the line's warehouse too, so a caller to whom `none` matters tests
// for it first.
QString warehouseOf(const PostingPolicy& policy, const Row& header, const Row& line) {
    return (policy.warehouse == Warehouse::ofHeader ? header : line)[common::stno];
}

} // namespace qnvex::trade
