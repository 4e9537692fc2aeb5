#include "trade/settlement/points.h"

#include "core/lookup/lookup.h"
#include "core/settings/modules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"

namespace qnvex::trade {
namespace {

/// The goods' points rules that move points; 1 and 0 move none.
enum PointType { adds = 2, redeemed = 3 };

Query pointRates(Condition goods) {
    return from(goods::table)
        .select({goods::goodno, goods::pointtype, goods::pointqty})
        .where(std::move(goods) && oneOf(goods::pointtype, std::vector<Value>{adds, redeemed}))
        .orderBy({rowId(goods::table)});
}

} // namespace

PointRates PointRates::of(Store& store, const std::vector<Row>& lines) {
    QStringList codes;
    for (const Row& line : lines)
        if (!codes.contains(line[common::goodno]))
            codes << line[common::goodno];
    PointRates rates;
    if (codes.isEmpty())
        return rates;
    store.forEach(pointRates(oneOf(goods::goodno, codes)), [&](const Row& item) {
        const Decimal perUnit = item[goods::pointqty];
        rates.perUnit_.emplace(item[goods::goodno], item[goods::pointtype] == redeemed ? -perUnit : perUnit);
    });
    return rates;
}

PointRates PointRates::ofAll(Store& store) {
    PointRates rates;
    store.forEach(pointRates({}), [&](const Row& item) {
        const Decimal perUnit = item[goods::pointqty];
        rates.perUnit_.emplace(item[goods::goodno], item[goods::pointtype] == redeemed ? -perUnit : perUnit);
    });
    return rates;
}

Points PointRates::sold(const std::vector<Row>& lines, bool (*moves)(const Row&)) const {
    Points points;
    for (const Row& line : lines) {
        const auto rate = perUnit_.find(line[common::goodno]);
        if (rate == perUnit_.end() || !moves(line))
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

QString pointsCustomerOf(Store& store, const QString& customer) {
    const QString holder = store.value(ctm::rctmno1, rowsWith({{ctm::ctmno, customer}}));
    // One that has left the file since it was named leaves the points with the customer.
    return holder.trimmed().isEmpty() || !store.any(rowsWith({{ctm::ctmno, holder}})) ? customer : holder;
}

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

void postPoints(Session& session, const DocumentKind& kind, Document& document, Direction direction) {
    if (kind.points == PointsMove::none)
        return;
    Store& store = session.store;
    store.requireTransaction("點數");
    Row& header = document.header;
    if (kind.points == PointsMove::sale && direction == Direction::apply) {
        const QString customer = header[outp::ctmno];
        const Points points = session.settings[setting::pointsModule]
                                  ? PointRates::of(store, document.lines).sold(document.lines, kind.lines.posting->moves)
                                  : Points();
        const bool moves = !points.earned.isZero() || !points.spent.isZero();
        header.set(outp::addpoint, points.earned)
            .set(outp::usepoint, points.spent)
            .set(outp::rctmno1, moves ? pointsCustomerOf(store, customer) : QString());
    }
    const PointRates rates = kind.points == PointsMove::salesReturn && session.settings[setting::pointsModule]
                                 ? PointRates::of(store, document.lines)
                                 : PointRates();
    const auto [holder, amount] =
        pointsPostedBy(kind, document, rates, [&](const QString& customer) { return pointsCustomerOf(store, customer); });
    if (amount.isZero())
        return;
    // Only the first row of a code counts, as with every other key.
    const auto id = rowId(ctm::table);
    store.update(ctm::table, {{ctm::pointqty, ctm::pointqty + direction * amount}},
                 id == firstOf(from(ctm::table).select({{id, sql::min(id)}}).where(ctm::ctmno == holder)));
}

} // namespace qnvex::trade
