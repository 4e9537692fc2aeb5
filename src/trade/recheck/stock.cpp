/*
 * Recomputes stock figures kept on goods, warehouse and counter rows from the lines that move
 * them. Each public function runs its work as the single step of a rebuild(), so the totals are
 * read and written in one transaction. Inside, a Tally gathers signed quantities by key, and then
 * writeTo() corrects the rows that exist. Where the figure has a table of its own,
 * addMissingRows() follows and inserts what found no row; figures on the goods row skip that.
 */
#include "schema/tables/cgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/insitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/sitem.h"
#include "trade/movements/counter_stock.h"
#include "trade/movements/movements.h"
#include "trade/recheck/recheck.h"
#include "trade/recheck/tally.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

constexpr char pleaseWait[] = "重新計算庫存,請耐心等待..";

// One source of a figure: a sign of 1 raises it by the rows' quantities, -1 lowers it.
struct Lines {
    int sign;
    Query rows;
};

void retotalCounter(Session& session, const ColumnDef& counter, const std::vector<Lines>& sources) {
    rebuild(session, refusals::notSaved, {[&] {
                session.prompter.progress(pleaseWait);
                Tally tally(session, {goods::goodno});
                for (const auto& [sign, rows] : sources)
                    tally.add(sign, rows, in(rows.table().name, moved::tradeqty));
                tally.writeTo(counter, {}, pleaseWait);
            }});
}

void rewriteStock(Session& session) {
    session.prompter.progress(pleaseWait);
    Tally warehouses(session, {dgoods::stno, dgoods::goodno}), items(session, {goods::goodno});
    for (const Row& row : stockTotals(session, MovementProfile::retotal)) {
        // A movement that nets to zero makes no key, so it cannot cause a row to be inserted.
        if (!row[moved::tradeqty].isZero()) {
            // One total feeds both tallies: 5 in one warehouse and -2 in another make two
            // warehouse rows, and 3 for the goods.
            warehouses.add(row, row[moved::tradeqty]);
            items.add(row, row[moved::tradeqty]);
        }
    }
    warehouses.writeTo(dgoods::quantity, {}, pleaseWait);
    warehouses.addMissingRows(dgoods::quantity);
    // Comes after both writes, since they leave zeros behind: rows that no movement backs any
    // more, and new keys whose amounts cancelled out.
    session.store.remove(dgoods::table, dgoods::quantity == 0);
    items.writeTo(goods::quantity, {}, pleaseWait);
}

void rewriteConsignedStock(Session& session) {
    constexpr char comparing[] = "正在比對庫存資料...";
    session.prompter.progress(comparing);
    Tally tally(session, {cgoods::ctmno, cgoods::goodno});
    // What leaves the firm arrives at the counter.
    for (const auto& [source, lines, customer] : counterLines())
        tally.add(-source.sign, lines, source.quantity, {customer, source.goods()});
    tally.writeTo(cgoods::tradeqty, {}, comparing);
    tally.addMissingRows(cgoods::tradeqty);
}

} // namespace

void retotalStock(Session& session) {
    rebuild(session, refusals::notSaved, {[&] { rewriteStock(session); }});
}

void retotalConsignedStock(Session& session) {
    rebuild(session, refusals::notSaved, {[&] { rewriteConsignedStock(session); }});
}

void retotalOrderStock(Session& session) {
    // With 10 received, 4 on `sitem` lines and 1 on `ibitem` lines, the goods row gets 5.
    std::vector<Lines> sources{{-1, from(sitem::table)}, {-1, from(ibitem::table)}};
    for (const MovementQuery& query : movementQueries(session.settings, MovementProfile::retotal))
        if (query.source.kind == Movement::receiving)
            sources.push_back({1, query.lines});
    retotalCounter(session, goods::scqty, sources);
}

void retotalOverPurchaseStock(Session& session) {
    retotalCounter(session, goods::mpqty,
                   {{1, from(pitem::table)},
                    {1, from(insitem::table)},
                    {-1, from(sitem::table)},
                    {-1, from(reqitem::table).where(reqitem::mpmark != 1)}});
}

void retotalInTransitStock(Session& session) {
    retotalCounter(session, goods::uniqty, {{1, from(pitem::table)}, {-1, from(ipitem::table)}});
}

} // namespace qnvex::trade
