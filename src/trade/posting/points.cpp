/*
 * Values goods lines in points and moves the resulting amount on a customer's balance row. Rates
 * are read into a map by goods code, signed so that one number says both whether a unit earns or
 * spends and how much. Applying a document computes its totals from those rates and writes them
 * into the header first; the balance move then reads them back from the header, which lets an undo
 * reverse the stored figures instead of recalculating. The listing of entries values stored
 * returns, and finds whose balance a slip moved, through the same helpers as the posting, so the
 * two must change together.
 */
#include "trade/posting/points.h"

#include "core/lookup/lookup.h"
#include "core/output/gathering.h"
#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "platform/store/writes_together.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/posting/policies.h"

namespace qnvex::trade {
namespace {

/// The goods' points rules that move points; 1 and 0 move none.
enum PointType { adds = 2, redeemed = 3 };

} // namespace

// The order by row id matters: the reader keeps the first row that it meets for a code, so another
// order could let a duplicate row decide the rate.
Query PointRates::asked(const Condition& goods) {
    return from(goods::table)
        .select({goods::goodno, goods::pointtype, goods::pointqty})
        .where(goods)
        .orderBy({rowId(goods::table)});
}

PointRates PointRates::read(Store& store, const Condition& goods) {
    PointRates rates;
    store.forEach(asked(goods), [&](const Row& item) {
        const int type = item[goods::pointtype];
        const Decimal perUnit = type == adds ? item[goods::pointqty] : Decimal();
        // `emplace` leaves an existing code alone, so a later duplicate is ignored. Redeemed goods
        // are stored negated: a `pointqty` of 5 becomes 5 for goods that add points, -5 for
        // redeemed goods and 0 for other types.
        rates.perUnit_.emplace(item[goods::goodno], type == redeemed ? -item[goods::pointqty] : perUnit);
    });
    return rates;
}

namespace {

QStringList goodsOf(const std::vector<Row>& lines) {
    QStringList codes;
    for (const Row& line : lines)
        if (!codes.contains(line[common::goodno]))
            codes << line[common::goodno];
    return codes;
}

} // namespace

// Builds the same condition from the same codes as `of`, so that what is asked ahead matches what
// is read later; without lines neither asks anything.
std::optional<Query> PointRates::askedOf(const std::vector<Row>& lines) {
    const QStringList codes = goodsOf(lines);
    return codes.isEmpty() ? std::nullopt : std::optional(asked(oneOf(goods::goodno, codes)));
}

PointRates PointRates::of(Store& store, const std::vector<Row>& lines) {
    const QStringList codes = goodsOf(lines);
    return codes.isEmpty() ? PointRates() : read(store, oneOf(goods::goodno, codes));
}

PointRates PointRates::ofAll(Store& store) {
    // An empty condition admits the whole goods table.
    return read(store, {});
}

// Starts from what the goods earn now and then overwrites the goods for which the slip kept a
// rate. Goods that earn 3 now but were kept at 2 on the slip are thus taken back at 2, and goods
// that the slip does not have stay at 3.
PointRates PointRates::ofReturn(Store& store, const std::vector<Row>& lines, const QString& slip) {
    PointRates rates = of(store, lines);
    if (slip.trimmed().isEmpty())
        return rates;
    const WorkTable sold = liveAndCarried(store, opitem::table, [&](Query query) {
        return query.select({opitem::goodno, opitem::_pointrate, opitem::_points})
            .where(opitem::tradeno == slip && opitem::_points == 1);
    });
    // A slip earns at one rate a goods item on all its lines, as they were saved together.
    std::set<QString> taken;
    for (const Row& line : sold)
        if (taken.insert(line[opitem::goodno]).second)
            rates.perUnit_[line[opitem::goodno]] = line[opitem::_pointrate];
    return rates;
}

Decimal PointRates::perUnit(const Row& line) const {
    const auto rate = perUnit_.find(line[common::goodno]);
    return rate == perUnit_.end() ? Decimal() : rate->second;
}

// Goods without a rate, with a zero rate or on a line that `moves` turns down count for nothing.
// Both totals come out positive for positive quantities: 2 units at -5 give spent -= 2 * -5, which
// adds 10 to what is spent.
Points PointRates::sold(const std::vector<Row>& lines, bool (*moves)(const Row&)) const {
    Points points;
    for (const Row& line : lines) {
        const auto rate = perUnit_.find(line[common::goodno]);
        if (rate == perUnit_.end() || rate->second.isZero() || !moves(line))
            continue;
        if (rate->second < 0)
            points.spent -= line[common::tradeqty] * rate->second;
        else
            points.earned += line[common::tradeqty] * rate->second;
    }
    // Rounded once for the slip, as it keeps them.
    points.earned = points.earned.rounded(outp::addpoint.decimals);
    points.spent = points.spent.rounded(outp::usepoint.decimals);
    return points;
}

// Follows the link one step only: a points customer that names another one in turn still keeps the
// points itself.
QString pointsCustomerOf(Store& store, const QString& customer) {
    const QString holder = store.value(ctm::rctmno1, rowsWith({{ctm::ctmno, customer}}));
    // One that has left the file since it was named leaves the points with the customer.
    return holder.trimmed().isEmpty() || !store.any(rowsWith({{ctm::ctmno, holder}})) ? customer : holder;
}

namespace {

/// What a stored return took back and gave back.
Points returnedBy(const Document& returned, const PointRates& rates) {
    const Row& header = returned.header;
    // The mark decides, not the amounts: a marked return that kept zeros did move nothing and must
    // not be valued by its lines.
    if (header.has(outback::_points.name) && header[outback::_points] == 1)
        return {header[outback::_addpoint], header[outback::_usepoint]};
    // Older data kept nothing: it took back what its goods earn now.
    return rates.sold(returned.lines, policies::salesReturn().moves);
}

} // namespace

// The amount is signed as applying the document changes the balance: a sale that earned 30 and
// spent 10 gives 20, a return that took back 30 and gave back 10 gives -20. A zero amount names no
// holder, and so none is looked up.
std::pair<QString, Decimal> pointsPostedBy(PointsMove move, const Document& document, const PointRates& rates,
                                           const std::function<QString(const QString&)>& holderOf) {
    const Row& header = document.header;
    const QString customer = header[common::ctmno];
    const Decimal amount = move == PointsMove::salesReturn ? -returnedBy(document, rates).net()
                                                           : header[outp::addpoint] - header[outp::usepoint];
    if (amount.isZero())
        return {};
    // The holder stored on the sale comes first, so that an undo reaches the balance that was
    // moved even if the customer names another points customer by now. A return stores none.
    const QString named = move == PointsMove::sale ? header[outp::rctmno1] : QString();
    return {named.trimmed().isEmpty() ? holderOf(customer) : named, amount};
}

std::vector<PointsEntry> pointsEntries(Store& store, const Condition& slips, const Condition& returns) {
    // A customer's points customer, as the posting finds it: the first row of a code counts.
    std::map<QString, QString> named;
    store.forEach(from(ctm::table).select({ctm::ctmno, ctm::rctmno1}).orderBy({rowId(ctm::table)}),
                  [&](const Row& row) { named.emplace(row[ctm::ctmno], row[ctm::rctmno1]); });
    // The same rule as `pointsCustomerOf`, answered from the map instead of by queries for each
    // document; a change to one must be made in the other.
    const auto holderOf = [&](const QString& customer) {
        const auto found = named.find(customer);
        const QString holder = found == named.end() ? QString() : found->second;
        return holder.trimmed().isEmpty() || !named.contains(holder) ? customer : holder;
    };

    std::vector<PointsEntry> entries;
    store.forEach(
        from(outp::table)
            .select({outp::tradeno, outp::tradedate, outp::ctmno, outp::rctmno1, outp::addpoint, outp::usepoint})
            .where((outp::addpoint != Decimal() || outp::usepoint != Decimal()) && slips),
        [&](const Row& slip) {
            entries.push_back({.holder = pointsPostedBy(PointsMove::sale, {slip}, {}, holderOf).first,
                               .customer = slip[outp::ctmno],
                               .number = slip[outp::tradeno],
                               .date = slip[outp::tradedate],
                               .points = {slip[outp::addpoint], slip[outp::usepoint]}});
        });

    // Keyed by number so that the lines read below can find their return.
    std::map<QString, Document> returned;
    bool older = false;
    store.forEach(from(outback::table)
                      .select({outback::tradeno, outback::tradedate, outback::ctmno, outback::_addpoint,
                               outback::_usepoint, outback::_points})
                      .where(returns),
                  [&](const Row& header) {
                      returned.emplace(header[outback::tradeno], Document{header});
                      older = older || header[outback::_points] != 1;
                  });
    if (returned.empty())
        return entries;
    // Only the returns of older data are valued by their lines.
    if (older)
        store.forEach(from(obitem::table).select({obitem::tradeno, obitem::goodno, obitem::tradeqty, obitem::gmark}),
                      [&](const Row& line) {
                          if (const auto document = returned.find(line[obitem::tradeno]); document != returned.end())
                              document->second.lines.push_back(line);
                      });
    const PointRates rates = older ? PointRates::ofAll(store) : PointRates();
    for (const auto& [number, document] : returned) {
        // Tests the two amounts and not their net: a return that took back 10 and gave back 10 is
        // still listed.
        const Points back = returnedBy(document, rates);
        if (back.earned.isZero() && back.spent.isZero())
            continue;
        entries.push_back({.holder = holderOf(document.header[outback::ctmno]),
                           .customer = document.header[outback::ctmno],
                           .number = number,
                           .date = document.header[outback::tradedate],
                           .returned = true,
                           .points = {-back.earned, -back.spent}});
    }
    return entries;
}

namespace {

/// Names the line at which the sale's spending passes what its points customer holds.
[[noreturn]] void refuseOverspent(Store& store, const DocumentKind& kind, const Document& sale, const QString& holder,
                                  const Decimal& balance) {
    const PointRates rates = PointRates::of(store, sale.lines);
    std::vector<Row> spending;
    int at = 0;
    // Adds one line at a time and values the whole run again, so that rounding falls on the sum as
    // it does for the slip. With a balance of 100 and lines that spend 60, 30 and 20, the runs
    // come to 60, 90 and 110, and the third line is named.
    for (; at < int(sale.lines.size()); ++at) {
        spending.push_back(sale.lines[at]);
        if (rates.sold(spending, kind.lines.posting->moves).spent > balance)
            break;
    }
    // If no run passes the balance, the last line is named instead of an index past the end.
    at = std::min(at, int(sale.lines.size()) - 1);
    const QString message =
        QString("第%1行 貨品代號:%2 扣抵點數%3超過點數客戶%4的點數餘額%5,故不可存檔")
            .arg(at + 1)
            .arg(sale.lines[at][common::goodno], sale.header[outp::usepoint].toString(), holder, balance.toString());
    Refusal refusal(message, BoxKind::stop);
    // The box counts lines from 0, while the message above counts from 1.
    refusal.box = RefusedBox{.column = common::tradeqty.name.toString(), .line = at};
    throw refusal;
}

} // namespace

void postPoints(Session& session, const DocumentKind& kind, Document& document, Direction direction) {
    if (kind.points == PointsMove::none)
        return;
    Store& store = session.store;
    // The header, the lines and the balance must agree, so the balance is moved only inside a
    // transaction that the caller can roll back.
    store.requireTransaction("點數");
    Row& header = document.header;
    const bool on = session.settings[setting::pointsModule];
    const bool applying = direction == Direction::apply;
    if (applying) {
        // With the module off the rates are empty, so the totals written below are zero and
        // replace what the header held. An undo skips this block and goes by the stored header.
        const PointRates rates = !on ? PointRates()
                                 : kind.points == PointsMove::sale
                                     ? PointRates::of(store, document.lines)
                                     : PointRates::ofReturn(store, document.lines, header[outback::otradeno]);
        const Points points = rates.sold(document.lines, kind.lines.posting->moves);
        if (kind.points == PointsMove::sale) {
            // Each line keeps what a unit of it earned or spent, which a return of those units takes back.
            for (Row& line : document.lines)
                if (line.has(opitem::_points.name))
                    line.set(opitem::_pointrate, kind.lines.posting->moves(line) ? rates.perUnit(line) : Decimal())
                        .set(opitem::_points, 1);
            const bool moves = !points.earned.isZero() || !points.spent.isZero();
            header.set(outp::addpoint, points.earned)
                .set(outp::usepoint, points.spent)
                .set(outp::rctmno1, moves ? pointsCustomerOf(store, header[outp::ctmno]) : QString());
        } else {
            header.set(outback::_addpoint, points.earned)
                .set(outback::_usepoint, points.spent)
                .set(outback::_points, 1);
        }
    }
    // Only a return of older data, which kept nothing, is valued by its goods.
    const bool valued = kind.points == PointsMove::salesReturn && !applying && on && header[outback::_points] != 1;
    // Must follow the block above, because it reads the amounts and the holder that applying has
    // just set in the header.
    const auto [holder, amount] =
        pointsPostedBy(kind.points, document, valued ? PointRates::of(store, document.lines) : PointRates(),
                       [&](const QString& customer) { return pointsCustomerOf(store, customer); });
    if (amount.isZero())
        return;
    // Only the first row of a code counts, as with every other key.
    const auto id = rowId(ctm::table);
    Condition holding = id == firstOf(from(ctm::table).select({{id, sql::min(id)}}).where(ctm::ctmno == holder));
    // A sale spends only what is there before it, so that no balance goes below nothing by spending.
    const Decimal spent = kind.points == PointsMove::sale && applying ? header[outp::usepoint] : Decimal();
    // The check is part of the update's own condition and looks at the spending alone, not the
    // net: with a balance of 50, a sale that spends 60 and earns 20 is refused, though the net
    // would leave 10.
    if (!spent.isZero())
        holding &= ctm::pointqty >= spent;
    // One amount serves both ways, as the direction gives the sign: what applying adds, the undo
    // subtracts.
    const std::vector<Selected> moved{{ctm::pointqty, ctm::pointqty + direction * amount}};
    if (spent.isZero()) {
        // Nothing waits for what the write answers.
        const WritesTogether together(store);
        store.update(ctm::table, moved, holding);
    } else if (store.update(ctm::table, moved, holding) == 0) {
        // No row matched, so nothing was changed and the balance read here is the one that the
        // sale failed against.
        refuseOverspent(store, kind, document, holder, store.value(ctm::pointqty, rowsWith({{ctm::ctmno, holder}})));
    }
}

} // namespace qnvex::trade
