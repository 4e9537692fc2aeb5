/*
 * Keeps in memory which warehouse, counter and lot rows exist for the goods of one line table, so
 * that posting many lines does not query for each. stockRowsOf() collects the codes, and the first
 * question about a collected code makes read() fetch all of them together. Questions about other
 * codes go to the store singly. The rows found, and those reported through addedLot(), serve the
 * lines that follow.
 */
#include "trade/posting/moving.h"

#include "core/settings/modules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/tritem.h"
#include "trade/posting/posting.h"

#include <limits>
#include <optional>
#include <ranges>

namespace qnvex::trade::moving {
namespace {

// The order by row id is what lets movedRow() take the front row as the oldest. The lot, goods and
// warehouse are selected because read() files each row under them.
Query lotsOf(const Condition& where) {
    return from(bgoods::table)
        .select({bgoods::lotno, bgoods::goodno, bgoods::stno, bgoods::quantity, bgoods::lastin})
        .where(where)
        .orderBy({rowId(bgoods::table)});
}

} // namespace

bool StockRows::inWarehouse(const QString& warehouse, const QString& goods) {
    const std::pair key{warehouse, goods};
    if (!known(goods, warehouse)) {
        // Only a row that was found is remembered. A miss is asked again at the next call, so a
        // row written in between is seen.
        if (!warehouseRows_.contains(key) &&
            store_.any(from(dgoods::table).where(dgoods::stno == warehouse && dgoods::goodno == goods)))
            warehouseRows_.insert(key);
        return warehouseRows_.contains(key);
    }
    read();
    return warehouseRows_.contains(key);
}

bool StockRows::atCounter(const QString& customer, const QString& goods) {
    const std::pair key{customer, goods};
    // Both codes must have been collected for the shared reading to cover the pair; otherwise the
    // store is asked for this pair alone.
    if (goods_.contains(goods) && counters_.contains(customer)) {
        read();
        return counterRows_.contains(key);
    }
    if (!counterRows_.contains(key) &&
        store_.any(from(cgoods::table).where(cgoods::ctmno == customer && cgoods::goodno == goods)))
        counterRows_.insert(key);
    return counterRows_.contains(key);
}

// Hands out the kept list itself, so that a change the caller makes to a row's figures is seen by
// later lines of the same lot.
std::vector<StockRows::Lot>& StockRows::lot(const QString& lot, const QString& goods, const QString& warehouse) {
    const std::tuple key{lot, goods, warehouse};
    if (known(goods, warehouse) && lots_.contains(lot)) {
        read();
        return lotRows_[key];
    }
    if (const auto found = lotRows_.find(key); found != lotRows_.end())
        return found->second;
    // The entry is made before the fetch, so an empty answer is remembered too and a row created
    // later has to come in through addedLot().
    std::vector<Lot>& rows = lotRows_[key];
    for (const Row& row :
         store_.fetch(lotsOf(bgoods::lotno == lot && bgoods::goodno == goods && bgoods::stno == warehouse)))
        rows.push_back({row.id(), row[bgoods::quantity], row[bgoods::lastin]});
    return rows;
}

// Call it after lot() for the same key: a list begun here would pass for the store's answer and
// stop the lookup. The ids are made up near the top of the range, the first being the maximum less
// 999,999 and the next one higher, so they sort in the order of adding.
void StockRows::addedLot(const QString& lot, const QString& goods, const QString& warehouse, const Decimal& quantity,
                         Date lastin) {
    // After every row there is, as the store numbers them.
    lotRows_[{lot, goods, warehouse}].push_back(
        {std::numeric_limits<RowId>::max() - 1'000'000 + ++added_, quantity, lastin});
}

// read() takes the answers by position, so the order here (counters, warehouses, lots) and the
// conditions around each query must match it. The lists are crossed: goods A from one warehouse
// and B from another also bring A's row in the second, which does no harm.
std::vector<Query> StockRows::asked() const {
    if (goods_.empty())
        return {};
    const std::vector<Value> goods(goods_.begin(), goods_.end());
    std::vector<Query> asked;
    if (!counters_.empty()) {
        const std::vector<Value> counters(counters_.begin(), counters_.end());
        asked.push_back(from(cgoods::table)
                            .select({cgoods::ctmno, cgoods::goodno})
                            .where(oneOf(cgoods::goodno, goods) && oneOf(cgoods::ctmno, counters)));
    }
    if (!warehouses_.empty()) {
        const std::vector<Value> warehouses(warehouses_.begin(), warehouses_.end());
        asked.push_back(from(dgoods::table)
                            .select({dgoods::stno, dgoods::goodno})
                            .where(oneOf(dgoods::goodno, goods) && oneOf(dgoods::stno, warehouses)));
        // The file finds the rows by the goods and warehouses and tests each one's lot: with the lots in the index's
        // reach too, it sought every lot of the list under every goods item, which grew with the square of a
        // document's lines.
        if (!lots_.empty()) {
            const std::vector<Value> lots(lots_.begin(), lots_.end());
            asked.push_back(lotsOf(oneOf(bgoods::goodno, goods) && oneOf(bgoods::stno, warehouses) &&
                                   oneOf(unindexed(bgoods::lotno), lots)));
        }
    }
    return asked;
}

void StockRows::read() {
    // The flag is set by the same step that tests it, so the rows are fetched once and never
    // appended to the lists twice.
    if (std::exchange(read_, true) || goods_.empty())
        return;
    // Asked together, since none waits on another's answer: a server answers them in one round trip.
    const std::vector<WorkTable> found = store_.fetchTogether(asked());
    // Moves on only for a query that was really asked; without collected counters, the first
    // answer is the warehouses'.
    size_t next = 0;
    if (!counters_.empty())
        for (const Row& row : found[next++])
            counterRows_.emplace(row[cgoods::ctmno], row[cgoods::goodno]);
    if (!warehouses_.empty()) {
        for (const Row& row : found[next++])
            warehouseRows_.emplace(row[dgoods::stno], row[dgoods::goodno]);
        if (!lots_.empty())
            for (const Row& row : found[next++])
                lotRows_[{row[bgoods::lotno], row[bgoods::goodno], row[bgoods::stno]}].push_back(
                    {row.id(), row[bgoods::quantity], row[bgoods::lastin]});
    }
}

// The row with the lowest id, as fetched rows come in that order and added ones go to the end. The
// pointer leads into the vector, so addedLot() on the same lot may leave it dangling.
StockRows::Lot* movedRow(std::vector<StockRows::Lot>& rows) {
    return rows.empty() ? nullptr : &rows.front();
}

// The earliest `lastin` wins, and the lower id among equals. If row 9 has an earlier `lastin` than
// row 4, this gives row 9 where movedRow() gives row 4.
const StockRows::Lot* firstReceived(const std::vector<StockRows::Lot>& rows) {
    const auto first = std::ranges::min_element(rows, [](const StockRows::Lot& a, const StockRows::Lot& b) {
        return std::tie(a.lastin, a.id) < std::tie(b.lastin, b.id);
    });
    return first == rows.end() ? nullptr : &*first;
}

// Reads nothing yet; it only collects codes, in sets, so that repeated goods are asked for once.
// With lots off the lot set stays empty and asked() leaves out the lot query.
StockRows stockRowsOf(Session& session, const PostingPolicy& policy, const Row& header, const std::vector<Row>& lines) {
    const bool withLots = session.settings[setting::lotsModule];
    std::set<QString> goods, warehouses, lots, counters;
    for (const Row& line : lines) {
        if (!policy.moves(line) || (policy.warehouse == Warehouse::none && !policy.counter))
            continue;
        goods.insert(line[common::goodno]);
        if (policy.counter)
            counters.insert(counterOf(policy, header, line));
        if (policy.warehouse == Warehouse::none)
            continue;
        warehouses.insert(warehouseOf(policy, header, line));
        // A transfer touches two warehouses, so the one that receives the goods is collected as
        // well.
        if (policy.warehouse == Warehouse::transfer)
            warehouses.insert(line[tritem::istno]);
        if (withLots)
            lots.insert(line.has(common::lotno.name) ? line[common::lotno] : QString());
    }
    // A line that names no lot may take the goods' blank one.
    if (!lots.empty())
        lots.insert(QString());
    return StockRows(session.store, std::move(goods), std::move(warehouses), std::move(lots), std::move(counters));
}

} // namespace qnvex::trade::moving
