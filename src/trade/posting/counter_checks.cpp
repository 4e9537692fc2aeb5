// What a save refuses of the stock at customers' counters (`cgoods`) and of the lots that goods left for them.

#include "trade/posting/posting.h"

#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "schema/tables/cgoods.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/moving.h"

#include <map>

namespace qnvex::trade {

// Throws a refusal when a save or deletion would leave a customer's counter below zero, or would
// take back more of a lot than went there. One entry point nets quantities per customer and goods
// against the `cgoods` balance, one nets them per warehouse and lot against the lots that
// `counterLots` reads, and one checks a single lot directly. The first two compare a stored
// version with a saved one; either may be null, and a null saved version words the refusal as a
// deletion. The balance check reads `cgoods` after the save's own moves are in it.
void refuseShortCounters(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved) {
    // What the save takes from each counter, the stored version given back, and the first line of the saved version
    // that takes from it, where the refusal puts the cursor.
    std::map<std::pair<QString, QString>, Decimal> taken;
    std::map<std::pair<QString, QString>, int> takenBy;
    const auto follow = [&](const Document& document, int direction, bool storedMarks) {
        for (const auto& [table, rows] : kind.lineTables()) {
            if (!table.posting || !table.posting->counter)
                continue;
            const PostingPolicy& policy = *table.posting;
            const std::vector<Row>& lines = document.*rows;
            for (int at = 0; at < int(lines.size()); ++at) {
                const Row& line = lines[at];
                // `postedBy` is given the line itself for the stored version, while the saved one
                // goes by what the policy and header let it post.
                const PostedMarks marks = storedMarks ? postedBy(session.settings, policy, document.header, line)
                                                      : moving::postable(session.settings, policy, document.header);
                if (!policy.moves(line) || !marks.testFlag(Posted::counter))
                    continue;
                const std::pair place{moving::counterOf(policy, document.header, line), line[common::goodno]};
                // Positive means goods leave the counter. With sign 1, a stored 5 changed to 7
                // gives -5 + 7 = 2 taken; with sign -1, deleting a line of 5 gives -1 * -1 * 5 =
                // 5.
                const Decimal moved = direction * policy.sign * policy.quantity(line).rounded(goods::quantity.decimals);
                taken[place] += moved;
                if (direction > 0 && moved > 0 && rows == &Document::lines)
                    takenBy.try_emplace(place, at);
            }
        }
    };
    if (stored)
        follow(*stored, -1, true);
    if (saved)
        follow(*saved, 1, false);
    // What is left at each counter that the save takes from, its first row by the order made, read at once.
    std::set<QString> customers, goodsTaken;
    // Places with a net of zero or less are left out, so a counter already below zero does not
    // block a save that takes nothing more from it.
    for (const auto& [place, amount] : taken)
        if (amount > 0) {
            customers.insert(place.first);
            goodsTaken.insert(place.second);
        }
    if (customers.empty())
        return;
    std::map<std::pair<QString, QString>, Decimal> lefts;
    // The two lists match any combination of their customers and goods, so rows of pairs not taken
    // from may come back; the lookup by exact pair ignores them. Where a pair has several rows,
    // `try_emplace` keeps the first.
    for (const Row& row :
         session.store.fetch(from(cgoods::table)
                                 .select({cgoods::ctmno, cgoods::goodno, cgoods::tradeqty})
                                 .where(oneOf(cgoods::ctmno, std::vector<Value>(customers.begin(), customers.end())) &&
                                        oneOf(cgoods::goodno, std::vector<Value>(goodsTaken.begin(), goodsTaken.end())))
                                 .orderBy({rowId(cgoods::table)})))
        lefts.try_emplace({row[cgoods::ctmno], row[cgoods::goodno]}, row[cgoods::tradeqty]);
    for (const auto& [place, amount] : taken) {
        if (amount <= 0)
            continue;
        const auto& [customer, goods] = place;
        const auto found = lefts.find(place);
        // A counter without a row counts as zero and is not refused.
        const Decimal left = found == lefts.end() ? Decimal() : found->second;
        if (left >= 0)
            continue;
        // The balance already includes this save, so adding the amount back shows what was there
        // before: -2 left after taking 5 is shown as 3.
        Refusal refusal(QString("客戶%1寄售庫存不足,貨品代號:%2 櫃上僅剩%3,%4")
                            .arg(customer, goods, (left + amount).toString(), saved ? "不可存檔" : "無法刪除"),
                        BoxKind::stop);
        // A deletion, a lowered sending line or a line of another table leaves no entry here, and
        // the refusal then goes out without a cursor position.
        if (const auto line = takenBy.find(place); line != takenBy.end())
            refusal.box = RefusedBox{.column = common::tradeqty.name.toString(), .line = line->second};
        throw refusal;
    }
}

namespace {

/// A lot of a warehouse at a customer's counter: customer, goods, warehouse and lot.
using CounterLotKey = std::tuple<QString, QString, QString, QString>;

/// Where a goods line sends goods to a counter from its lot, negative where it takes them back into it.
std::optional<std::pair<CounterLotKey, Decimal>> sentBy(Session& session, const DocumentKind& kind,
                                                        const Document& document, const Row& line, bool stored) {
    // The policy is dereferenced unchecked, so callers must first make sure that the kind's lines
    // have one.
    const PostingPolicy& policy = *kind.lines.posting;
    const PostedMarks marks = stored ? postedBy(session.settings, policy, document.header, line)
                                     : moving::postable(session.settings, policy, document.header);
    if (!policy.moves(line) || !marks.testFlag(Posted::counter) || !marks.testFlag(Posted::stock))
        return std::nullopt;
    // The sign is the reverse of the one in `refuseShortCounters`: with policy sign -1 a quantity
    // of 5 gives 5 sent, with sign 1 it gives -5. Lines of a table without a lot column gather
    // under the empty lot.
    return std::pair{CounterLotKey{moving::counterOf(policy, document.header, line), line[common::goodno],
                                   warehouseOf(policy, document.header, line),
                                   line.has(common::lotno.name) ? line[common::lotno] : QString()},
                     -policy.sign * policy.quantity(line).rounded(goods::quantity.decimals)};
}

// Lines with the same key are netted, so sending 3 and taking back 1 leaves 2.
std::map<CounterLotKey, Decimal> sentByLot(Session& session, const DocumentKind& kind, const Document& document,
                                           bool stored) {
    std::map<CounterLotKey, Decimal> sent;
    for (const Row& line : document.lines)
        if (const auto moved = sentBy(session, kind, document, line, stored))
            sent[moved->first] += moved->second;
    return sent;
}

// A key missing from one version counts as zero, which lets versions with different lots be
// compared.
Decimal sentOf(const std::map<CounterLotKey, Decimal>& sent, const CounterLotKey& key) {
    const auto found = sent.find(key);
    return found == sent.end() ? Decimal() : found->second;
}

QString shownLot(const QString& lot) {
    return lot.isEmpty() ? QString("無批號") : "批號" + lot;
}

QString unplacedLot(const QString& goods, const QString& lot, const QString& warehouse, const QString& customer) {
    return QString("貨品代號:%1 %2 未曾由庫別%3上櫃至客戶%4,不可退回此批號")
        .arg(goods, shownLot(lot), warehouse, customer);
}

/// The first line of the saved document that takes the lot's goods back, as the refusal names it.
std::optional<int> takingBack(Session& session, const DocumentKind& kind, const Document& saved,
                              const CounterLotKey& key) {
    // Finds nothing when the lot's figure fell because a sending line was lowered or removed; the
    // caller words its refusal by that difference.
    for (int at = 0; at < int(saved.lines.size()); ++at)
        if (const auto moved = sentBy(session, kind, saved, saved.lines[at], false);
            moved && moved->first == key && moved->second < 0)
            return at;
    return std::nullopt;
}

} // namespace

void refuseOverReturnedLots(Session& session, const DocumentKind& kind, const Document* stored, const Document* saved) {
    // `sentBy` relies on this guard for the posting policy.
    if (!session.settings[setting::lotsModule] || !kind.lines.posting || !kind.lines.posting->counter ||
        kind.lines.posting->warehouse == Warehouse::none)
        return;
    const auto before = stored ? sentByLot(session, kind, *stored, true) : std::map<CounterLotKey, Decimal>();
    const auto after = saved ? sentByLot(session, kind, *saved, false) : std::map<CounterLotKey, Decimal>();
    std::set<CounterLotKey> lowered;
    // Both maps are walked because a key may be in just one: a lot dropped from the saved version
    // is only in `before`, a newly added return only in `after`.
    for (const auto* sent : {&before, &after})
        for (const auto& key : std::views::keys(*sent))
            if (sentOf(after, key) < sentOf(before, key))
                lowered.insert(key);
    std::map<std::pair<QString, QString>, std::vector<CounterLot>> read;
    for (const CounterLotKey& key : lowered) {
        const auto& [customer, goods, warehouse, lot] = key;
        // Lots are read once per customer and goods, however many of their warehouses and lots
        // were lowered.
        auto [at, isNew] = read.try_emplace({customer, goods});
        if (isNew)
            at->second = counterLots(session.store, customer, goods);
        // The table holds the other documents' lines alone: the stored version is gone, the saved one not yet written.
        CounterLot others{warehouse, lot, {}, {}};
        if (const auto found = std::ranges::find_if(
                at->second, [&](const CounterLot& held) { return held.warehouse == warehouse && held.lotno == lot; });
            found != at->second.end())
            others = *found;
        // With 4 still out by the other documents, a net return of 4 leaves 0 and passes, while 6
        // leaves -2 and is refused.
        const Decimal out = others.out + sentOf(after, key);
        if (out >= 0 || out >= others.out + sentOf(before, key))
            continue;
        // Without a returning line, the cause is too little sent. If this document sent 10 and
        // another took back 6, the others have sent 0 and out -6; lowering the 10 to 5 gives -1,
        // and the refusal shows 0 - (-6) = 6 returned.
        const std::optional<int> line = saved ? takingBack(session, kind, *saved, key) : std::nullopt;
        if (!line)
            throw Refusal(QString("客戶%1寄售貨品代號:%2 庫別:%3 %4 已退回%5,上櫃數量不可小於已退數量,%6")
                              .arg(customer, goods, warehouse, shownLot(lot), (others.sent - others.out).toString(),
                                   saved ? "不可存檔" : "無法刪除"),
                          BoxKind::stop);
        // A net return in this document is held at zero here so that it does not reduce what was
        // sent. A total of zero means the lot never went to this counter, which gets its own
        // wording.
        const Decimal sent = others.sent + std::max(sentOf(after, key), Decimal());
        const QString where = QString("第%1行 ").arg(*line + 1);
        Refusal refusal(where + (sent.isZero()
                                     ? unplacedLot(goods, lot, warehouse, customer)
                                     : QString("貨品代號:%1 %2 由庫別%3上櫃至客戶%4尚未退回%5,退回數量%6超過可退數量")
                                           .arg(goods, shownLot(lot), warehouse, customer, others.out.toString(),
                                                (-sentOf(after, key)).toString())),
                        BoxKind::stop);
        // The box takes the zero-based index, while the message text counts lines from 1.
        refusal.box = RefusedBox{.column = common::lotno.name.toString(), .line = *line};
        throw refusal;
    }
}

void refuseUnplacedLot(Store& store, const QString& customer, const QString& goods, const QString& warehouse,
                       const QString& lot) {
    // A missing lot, customer or goods code passes unchecked.
    if (lot.isEmpty() || customer.isEmpty() || goods.isEmpty())
        return;
    const std::vector<CounterLot> lots = counterLots(store, customer, goods);
    // The lot must have been sent from this same warehouse. What is still out is not compared, so
    // a lot already returned in full passes here.
    if (std::ranges::none_of(lots, [&](const CounterLot& held) {
            return held.warehouse == warehouse && held.lotno == lot && held.sent > 0;
        }))
        throw Refusal(unplacedLot(goods, lot, warehouse, customer), BoxKind::stop);
}

} // namespace qnvex::trade
