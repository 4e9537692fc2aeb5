/*
 * Works out the points that sales and returns move, posts them to the customer who holds them, and
 * lists them again as entries. Rates come from the goods, quantities from the lines, and the
 * holder from the slip or the customer's row. Posting and listing share pointsPostedBy() for sales
 * and sold() for returns, so that the list agrees with what was posted. A sale keeps its points on
 * its header, while a return is worked out from its lines each time.
 */
#include "trade/settlement/points.h"

#include "core/lookup/lookup.h"
#include "core/settings/modules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/document/kinds.h"

namespace qnvex::trade {
namespace {

/// The goods' points rules that move points; 1 and 0 move none.
enum PointType { adds = 2, redeemed = 3 };

} // namespace

// Rows come in the order of their ids and `emplace` keeps the first, so a goods code that is on
// file twice has the rate of its first row.
PointRates PointRates::read(Store& store, const Condition& goods) {
    PointRates rates;
    store.forEach(from(goods::table)
                      .select({goods::goodno, goods::pointtype, goods::pointqty})
                      .where(goods)
                      .orderBy({rowId(goods::table)}),
                  [&](const Row& item) {
                      const int type = item[goods::pointtype];
                      const Decimal perUnit = type == adds ? item[goods::pointqty] : Decimal();
                      // The sign carries the rule: with a quantity of 5, type 2 is stored as 5,
                      // type 3 as -5 and other types as 0. sold() depends on it to tell earned
                      // points from spent ones.
                      rates.perUnit_.emplace(item[goods::goodno], type == redeemed ? -item[goods::pointqty] : perUnit);
                  });
    return rates;
}

// Each code is asked for once, however many lines carry it, and a document without lines does not
// query the goods.
PointRates PointRates::of(Store& store, const std::vector<Row>& lines) {
    QStringList codes;
    for (const Row& line : lines)
        if (!codes.contains(line[common::goodno]))
            codes << line[common::goodno];
    return codes.isEmpty() ? PointRates() : read(store, oneOf(goods::goodno, codes));
}

PointRates PointRates::ofAll(Store& store) {
    return read(store, {});
}

Points PointRates::sold(const std::vector<Row>& lines, bool (*moves)(const Row&)) const {
    Points points;
    for (const Row& line : lines) {
        const auto rate = perUnit_.find(line[common::goodno]);
        if (rate == perUnit_.end() || rate->second.isZero() || !moves(line))
            continue;
        // Both totals grow as positive figures: 2 units at -5 raise `spent` by 10, and 2 units at
        // 5 raise `earned` by 10.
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

// Goes one step only: a points customer that names a further one is still the holder.
QString pointsCustomerOf(Store& store, const QString& customer) {
    const QString holder = store.value(ctm::rctmno1, rowsWith({{ctm::ctmno, customer}}));
    // One that has left the file since it was named leaves the points with the customer.
    return holder.trimmed().isEmpty() || !store.any(rowsWith({{ctm::ctmno, holder}})) ? customer : holder;
}

// A sale is read from its header's totals, so undoing it takes back what was posted even if the
// goods' rates have changed since: 12 earned and 5 spent move 7. When the amount is zero the
// holder comes back blank, so callers test the amount first.
std::pair<QString, Decimal> pointsPostedBy(const DocumentKind& kind, const Document& document, const PointRates& rates,
                                           const std::function<QString(const QString&)>& holderOf) {
    const Row& header = document.header;
    const QString customer = header.value(kind.partner->column.name).toText();
    const Decimal amount = kind.points == PointsMove::salesReturn
                               ? -rates.sold(document.lines, kind.lines.posting->moves).net()
                               : header[outp::addpoint] - header[outp::usepoint];
    if (amount.isZero())
        return {};
    const QString named = kind.points == PointsMove::sale ? header[outp::rctmno1] : QString();
    return {named.trimmed().isEmpty() ? holderOf(customer) : named, amount};
}

std::vector<PointsEntry> pointsEntries(Store& store, const Condition& slips, const Condition& returns) {
    // A customer's points customer, as the posting finds it: the first row of a code counts.
    std::map<QString, QString> named;
    store.forEach(from(ctm::table).select({ctm::ctmno, ctm::rctmno1}).orderBy({rowId(ctm::table)}),
                  [&](const Row& row) { named.emplace(row[ctm::ctmno], row[ctm::rctmno1]); });
    // Gives the answer of pointsCustomerOf() from the customers read above, without queries for
    // each document.
    const auto holderOf = [&](const QString& customer) {
        const auto found = named.find(customer);
        const QString holder = found == named.end() ? QString() : found->second;
        return holder.trimmed().isEmpty() || !named.contains(holder) ? customer : holder;
    };

    std::vector<PointsEntry> entries;
    const DocumentKind sale = kinds::salesSlip(), returns_ = kinds::salesReturn();
    store.forEach(
        from(outp::table)
            .select({outp::tradeno, outp::tradedate, outp::ctmno, outp::rctmno1, outp::addpoint, outp::usepoint})
            .where((outp::addpoint != Decimal() || outp::usepoint != Decimal()) && slips),
        [&](const Row& slip) {
            // A document with a header alone and no rates is enough, since a sale's points are
            // read from the header.
            entries.push_back({.holder = pointsPostedBy(sale, {slip}, {}, holderOf).first,
                               .customer = slip[outp::ctmno],
                               .number = slip[outp::tradeno],
                               .date = slip[outp::tradedate],
                               .points = {slip[outp::addpoint], slip[outp::usepoint]}});
        });

    const PointRates rates = PointRates::ofAll(store);
    // Keyed by number, so that the lines read next find their return and the entries come out in
    // order of number, after the sales.
    std::map<QString, Document> returned;
    store.forEach(from(outback::table).select({outback::tradeno, outback::tradedate, outback::ctmno}).where(returns),
                  [&](const Row& header) { returned.emplace(header[outback::tradeno], Document{header}); });
    if (returned.empty())
        return entries;
    // Lines of returns outside the condition are read too and dropped here. Whatever the kind's
    // `moves` test reads of a line has to be among these columns.
    store.forEach(from(obitem::table).select({obitem::tradeno, obitem::goodno, obitem::tradeqty, obitem::gmark}),
                  [&](const Row& line) {
                      if (const auto document = returned.find(line[obitem::tradeno]); document != returned.end())
                          document->second.lines.push_back(line);
                  });
    for (const auto& [number, document] : returned) {
        const Points back = rates.sold(document.lines, returns_.lines.posting->moves);
        // Tested apart rather than as a net figure: a return that takes back 5 earned and 5 spent
        // is still listed.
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

// Applying a sale first writes its points and their holder to the header, and the amount is then
// read from there. The header changes only in memory, so the caller has to store it afterwards, or
// a later undo would read other figures than were posted.
void postPoints(Session& session, const DocumentKind& kind, Document& document, Direction direction) {
    if (kind.points == PointsMove::none)
        return;
    Store& store = session.store;
    store.requireTransaction("點數");
    Row& header = document.header;
    if (kind.points == PointsMove::sale && direction == Direction::apply) {
        const QString customer = header[outp::ctmno];
        const Points points =
            session.settings[setting::pointsModule]
                ? PointRates::of(store, document.lines).sold(document.lines, kind.lines.posting->moves)
                : Points();
        const bool moves = !points.earned.isZero() || !points.spent.isZero();
        header.set(outp::addpoint, points.earned)
            .set(outp::usepoint, points.spent)
            .set(outp::rctmno1, moves ? pointsCustomerOf(store, customer) : QString());
    }
    // With the module off, a return finds no rates and moves nothing, and a sale being applied
    // gets zeros. A sale being undone still gives back the points that its header keeps.
    const PointRates rates = kind.points == PointsMove::salesReturn && session.settings[setting::pointsModule]
                                 ? PointRates::of(store, document.lines)
                                 : PointRates();
    const auto [holder, amount] = pointsPostedBy(
        kind, document, rates, [&](const QString& customer) { return pointsCustomerOf(store, customer); });
    if (amount.isZero())
        return;
    // Only the first row of a code counts, as with every other key.
    const auto id = rowId(ctm::table);
    // The store does the addition, and `direction` scales the amount. A holder that is not on file
    // yields no smallest id, so no row changes.
    store.update(ctm::table, {{ctm::pointqty, ctm::pointqty + direction * amount}},
                 id == firstOf(from(ctm::table).select({{id, sql::min(id)}}).where(ctm::ctmno == holder)));
}

} // namespace qnvex::trade
