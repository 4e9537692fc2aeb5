#include "trade/recheck/lots.h"

#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "trade/recheck/tally.h"
#include "trade/refusals.h"

#include <QHash>

namespace qnvex::trade {
namespace {

using Pair = std::pair<QString, QString>;
using Lot = std::tuple<QString, QString, QString>;

Lot lotOf(const Row& row) {
    return {row[moved::stno], row[moved::goodno], row[moved::lotno]};
}

} // namespace

WorkTable lotDisagreements(Session& session, const MovementFilter& filter) {
    MovementFilter always = filter;
    always.from.reset();
    always.until.reset();
    const Condition ofGoods =
        filter.admitting(bgoods::goodno) && within(bgoods::stno, filter.fromWarehouse, filter.toWarehouse);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable ledger = lotTotals(session, MovementProfile::retotal, always);
    const WorkTable lots = session.store.fetch(
        from(bgoods::table).select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity}).where(ofGoods));
    const WorkTable warehouses = session.store.fetch(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)));
    reading.commit();

    // Only the first row of a key counts, as in the posting.
    std::map<Lot, Decimal> held;
    std::map<Pair, Decimal> heldByPair;
    for (const Row& row : lots) {
        const Lot key{row[bgoods::stno], row[bgoods::goodno], row[bgoods::lotno]};
        if (held.try_emplace(key, row[bgoods::quantity]).second)
            heldByPair[{row[bgoods::stno], row[bgoods::goodno]}] += row[bgoods::quantity];
    }
    std::map<Pair, Decimal> inWarehouse;
    for (const Row& row : warehouses)
        inWarehouse.try_emplace({row[dgoods::stno], row[dgoods::goodno]}, row[dgoods::quantity]);
    std::map<Lot, Decimal> moves;
    for (const Row& row : ledger)
        moves[lotOf(row)] += row[moved::tradeqty];

    using namespace lotcheck;
    WorkTable found({what, stno, goodno, lotno, stored, counted});
    std::map<Pair, Decimal> pairs = inWarehouse;
    for (const auto& [pair, quantity] : heldByPair)
        pairs.try_emplace(pair);
    for (const auto& [pair, quantity] : pairs) {
        const Decimal sum = heldByPair.contains(pair) ? heldByPair.at(pair) : Decimal();
        if (sum != quantity)
            found.append()
                .set(what, "庫別")
                .set(stno, pair.first)
                .set(goodno, pair.second)
                .set(stored, sum)
                .set(counted, quantity);
    }
    std::map<Lot, Decimal> all = moves;
    for (const auto& [lot, quantity] : held)
        all.try_emplace(lot);
    for (const auto& [lot, quantity] : all) {
        const Decimal kept = held.contains(lot) ? held.at(lot) : Decimal();
        if (kept != quantity)
            found.append()
                .set(what, "批號")
                .set(stno, std::get<0>(lot))
                .set(goodno, std::get<1>(lot))
                .set(lotno, std::get<2>(lot))
                .set(stored, kept)
                .set(counted, quantity);
    }
    found.sort({goodno, stno, what, lotno});
    return found;
}

void retotalLots(Session& session) {
    constexpr char pleaseWait[] = "重新計算批號庫存,請耐心等待..";
    rebuild(session, refusals::notSaved, {[&] {
                session.prompter.progress(pleaseWait);
                Tally lots(session, {bgoods::stno, bgoods::goodno, bgoods::lotno});
                for (const Row& row : lotTotals(session, MovementProfile::retotal))
                    if (!row[moved::tradeqty].isZero())
                        lots.add(row, row[moved::tradeqty]);
                lots.writeTo(bgoods::quantity, {}, pleaseWait);
                lots.addMissingRows(bgoods::quantity);
            }});
}

} // namespace qnvex::trade
