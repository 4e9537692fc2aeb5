#include "trade/recheck/lots.h"

#include "platform/store/cells.h"
#include "platform/values/code_index.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "trade/recheck/tally.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

/// The stock of lots or of warehouses, each numbered by its key's bytes: a warehouse's goods item, or the lot of one.
/// Only the first row of a key counts, as in the posting.
struct StockByKey {
    CodeIndex keys;
    std::vector<Decimal> quantities;

    /// The key's number, and whether it is new.
    std::pair<int, bool> add(QByteArrayView key, const Decimal& quantity) {
        const auto added = keys.insert(key);
        if (added.second)
            quantities.push_back(quantity);
        return added;
    }

    Decimal quantityAt(int number) const {
        return number < int(quantities.size()) ? quantities[size_t(number)] : Decimal();
    }
};

/// The warehouse, goods item and lot of a key, the lot null for a pair.
std::tuple<QString, QString, QString> partsOf(QByteArrayView key) {
    const QList<QByteArray> parts = key.toByteArray().split('\0');
    return {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]),
            parts.size() > 2 ? QString::fromUtf8(parts[2]) : QString()};
}

} // namespace

WorkTable lotDisagreements(Session& session, const MovementFilter& filter) {
    MovementFilter always = filter;
    always.from.reset();
    always.until.reset();
    const Condition ofGoods =
        filter.admitting(bgoods::goodno) && within(bgoods::stno, filter.fromWarehouse, filter.toWarehouse);
    StockByKey lots, warehouses;
    // What the lots of a pair hold together, by the pair's number among the warehouses.
    std::vector<Decimal> heldByPair;
    QByteArray key;
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable ledger = lotTotals(session, MovementProfile::retotal, always);
    session.store.forEachCells(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)),
        [&](const Cells& row) { warehouses.add(placeKey(key, row.text(0), row.text(1)), row.number(2)); });
    session.store.forEachCells(
        from(bgoods::table).select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity}).where(ofGoods),
        [&](const Cells& row) {
            const Decimal quantity = row.number(3);
            if (!lots.add(placeKey(key, row.text(0), row.text(1), row.text(2)), quantity).second)
                return;
            const int pair = warehouses.add(placeKey(key, row.text(0), row.text(1)), Decimal()).first;
            heldByPair.resize(size_t(std::max(int(heldByPair.size()), pair + 1)));
            heldByPair[size_t(pair)] += quantity;
        });
    reading.commit();
    heldByPair.resize(size_t(warehouses.keys.size()));

    using namespace lotcheck;
    WorkTable found({what, stno, goodno, lotno, stored, counted});
    const auto disagree = [&](const char* kind, QByteArrayView key, const Decimal& kept, const Decimal& due) {
        const auto [warehouse, goods, lot] = partsOf(key);
        found.append()
            .set(what, kind)
            .set(stno, warehouse)
            .set(goodno, goods)
            .set(lotno, lot)
            .set(stored, kept)
            .set(counted, due);
    };
    for (int pair = 0; pair < warehouses.keys.size(); ++pair)
        if (heldByPair[size_t(pair)] != warehouses.quantityAt(pair))
            disagree("庫別", warehouses.keys.at(pair), heldByPair[size_t(pair)], warehouses.quantityAt(pair));
    // What each lot's movements add up to, by its number among the lots; lots that only the ledger has come after.
    std::vector<Decimal> movedBy(size_t(lots.keys.size()));
    for (const Row& row : ledger) {
        const int lot = lots.keys
                            .insert(placeKey(key, row[moved::stno].toUtf8(), row[moved::goodno].toUtf8(),
                                             row[moved::lotno].toUtf8()))
                            .first;
        movedBy.resize(size_t(std::max(int(movedBy.size()), lot + 1)));
        movedBy[size_t(lot)] += row[moved::tradeqty];
    }
    for (int lot = 0; lot < lots.keys.size(); ++lot)
        if (lots.quantityAt(lot) != movedBy[size_t(lot)])
            disagree("批號", lots.keys.at(lot), lots.quantityAt(lot), movedBy[size_t(lot)]);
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
