/*
 * Puts goods at two customers' counters and then works with them: some are returned, one counter
 * is counted, two pieces are sold, and a piece moves between counters. addCounterPlacements has to
 * run first, since the sales and the distributions look up the placement lines it saved and do
 * nothing where there are none. The public functions pass nothing to each other and meet only in
 * the store. Each document is built in memory and handed to trade::save with its kind.
 */
#include "sample/counters.h"

#include "core/settings/cost.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/consignment/distribution.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::sample {
namespace {

/// The lot of the warehouse that holds the most of the goods, where one holds the quantity: a clerk chooses one where
/// several do.
QString fullestLot(Store& store, const Row& place, Decimal quantity) {
    // One lot has to cover the whole quantity, as lots are not combined: lots of 4 and 6 do not
    // serve a request for 7. Equal quantities are settled by lotno, so the choice does not vary
    // between runs.
    return store.value(bgoods::lotno, from(bgoods::table)
                                          .where(bgoods::goodno == place[dgoods::goodno] &&
                                                 bgoods::stno == place[dgoods::stno] && bgoods::quantity >= quantity)
                                          .orderBy({descending(bgoods::quantity), bgoods::lotno}));
}

/// A few goods come back from the first placement's counter, naming it; the second customer's counter is counted,
/// one piece short of the book.
void takeBackAndCount(Session& session) {
    Store& store = session.store;
    const WorkTable placements = store.fetch(from(cabinet::table).orderBy({cabinet::cabino}).limit(2));
    if (placements.size() < 2)
        return;
    const Row& first = placements[0];
    const Row line = store.firstOrBlank(from(cabitem::table).where(cabitem::cabino == first[cabinet::cabino]));
    // The return copies goods, lot and prices from a line of the placement, so that it matches
    // what was put there. Two pieces fit whichever line is found, because placement lines hold 5,
    // 7 or 9. A placement of 7 days ago gives a return of 5 days ago.
    trade::save(session, trade::kinds::counterReturn(),
                {Row(upob::table)
                     .set(upob::tradedate, first[cabinet::datadate].addDays(2))
                     .set(upob::ctmno, first[cabinet::ctmno])
                     .set(upob::stno, first[cabinet::stno])
                     .set(upob::cabino, first[cabinet::cabino]),
                 {Row(upitem::table)
                      .set(upitem::goodno, line[cabitem::goodno])
                      .set(upitem::lotno, line[cabitem::lotno])
                      .set(upitem::tradeqty, 2)
                      .set(upitem::saleprice2, line[cabitem::saleprice2])
                      .set(upitem::saleprice, line[cabitem::saleprice])
                      .set(upitem::discrate, 100)}});
    const Row& second = placements[1];
    trade::Document count{
        Row(ctmgchk::table).set(ctmgchk::datadate, session.today()).set(ctmgchk::ctmno, second[cabinet::ctmno])};
    for (const Row& standing : store.fetch(from(cgoods::table)
                                               .where(cgoods::ctmno == second[cabinet::ctmno] && cgoods::tradeqty > 0)
                                               .orderBy({cgoods::goodno}))) {
        // Only the first line comes out short, because count.lines is still empty then: with 5 and
        // 7 on the book, 4 and 7 are counted.
        const Decimal found = standing[cgoods::tradeqty] - (count.lines.empty() ? 1 : 0);
        count.lines.push_back(
            Row(cgkitem::table).set(cgkitem::goodno, standing[cgoods::goodno]).set(cgkitem::qtyb, found));
    }
    trade::save(session, trade::kinds::counterCount(), count);
}

} // namespace

void addCounterPlacements(Session& session) {
    // A firm that keeps goods at its customers' counters counts them out of its own stock at the month's end.
    session.settings.set(setting::closingCountsConsignment, true);
    Store& store = session.store;
    // More than 20 pieces each is enough for all that is placed below: the third goods give the
    // most, 9 to the first counter and 7 to the second, 16 in all.
    const WorkTable held = store.fetch(from(dgoods::table)
                                           .where(dgoods::quantity > 20)
                                           .orderBy({descending(dgoods::quantity), dgoods::goodno})
                                           .limit(4));
    const WorkTable customers =
        store.fetch(from(ctm::table).select({ctm::ctmno, ctm::addresss}).orderBy({ctm::ctmno}).limit(2));
    if (held.size() < 4 || customers.size() < 2)
        return;
    const trade::DocumentKind kind = trade::kinds::placement();
    // The first counter is offered held rows 0 to 2 and the second rows 1 to 3, each in quantities
    // of 5, 7 and 9. The placements are dated 7 and 4 days ago.
    for (int index = 0; const Row& customer : customers) {
        trade::Document placement{Row(cabinet::table)
                                      .set(cabinet::datadate, session.today().addDays(-7 + index * 3))
                                      .set(cabinet::ctmno, customer[ctm::ctmno])
                                      .set(cabinet::stno, held[0][dgoods::stno])
                                      .set(cabinet::addresss, customer[ctm::addresss])};
        for (int line = 0; line < 3; ++line) {
            const Row& place = held[(index + line) % held.size()];
            // A placement names one warehouse in its header, that of held[0], so goods lying
            // elsewhere are passed over. The first placement starts with held[0] itself and so has
            // at least one line.
            if (place[dgoods::stno] != held[0][dgoods::stno])
                continue;
            const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == place[dgoods::goodno]));
            const Decimal quantity = 5 + line * 2;
            placement.lines.push_back(Row(cabitem::table)
                                          .set(cabitem::goodno, place[dgoods::goodno])
                                          .set(cabitem::tradeqty, quantity)
                                          .set(cabitem::lotno, fullestLot(store, place, quantity))
                                          .set(cabitem::saleprice2, item[goods::listprice])
                                          .set(cabitem::saleprice, item[goods::listprice])
                                          .set(cabitem::discrate, 100));
        }
        // The accessory carries its own warehouse, so held[3] need not lie in the header's. As a
        // cabitembl row it stays out of cabitem, which is how addCounterDistributions tells
        // accessories from placed goods.
        if (index == 0)
            placement.extraLines.push_back(Row(cabitembl::table)
                                               .set(cabitembl::goodno, held[3][dgoods::goodno])
                                               .set(cabitembl::stno, held[3][dgoods::stno])
                                               .set(cabitembl::ttype, "-")
                                               .set(cabitembl::tradeqty, 2)
                                               .set(cabitembl::lotno, fullestLot(store, held[3], 2)));
        trade::save(session, kind, placement);
        ++index;
    }
    // Needs both placements saved, because it reads them back from the store.
    takeBackAndCount(session);
}

void addCounterSales(Session& session) {
    Store& store = session.store;
    // Row id order gives the line stored first, whatever its goods code. The first placement
    // starts with 5 pieces, so 2 can be sold even if 2 of the same goods were taken back.
    const auto placed = store.first(from(cabitem::table).orderBy({rowId(cabitem::table)}));
    if (!placed)
        return;
    const Row customer = store.firstOrBlank(from(ctm::table).where(ctm::ctmno == (*placed)[cabitem::ctmno]));
    // A customer whose taxmark is 0 is billed with 1; higher marks are kept.
    trade::Document sale{
        Row(upoi::table)
            .set(upoi::tradedate, session.today())
            .set(upoi::ctmno, customer[ctm::ctmno])
            .set(upoi::taxmark, std::max(1, int(customer[ctm::taxmark])))
            // A member who bought at the counter.
            .set(upoi::consno,
                 session.store.value(
                     consumer::consno,
                     from(consumer::table).where(consumer::ctmkname == "會員").orderBy({consumer::consno})))};
    sale.lines.push_back(Row(upoitem::table)
                             .set(upoitem::goodno, (*placed)[cabitem::goodno])
                             .set(upoitem::tradeqty, 2)
                             .set(upoitem::saleprice2, (*placed)[cabitem::saleprice2])
                             .set(upoitem::discrate, (*placed)[cabitem::discrate])
                             .set(upoitem::saleprice, (*placed)[cabitem::saleprice]));
    trade::save(session, trade::kinds::counterSale(), sale);
}

void addCounterDistributions(Session& session) {
    Store& store = session.store;
    const WorkTable customers = store.fetch(from(ctm::table).select({ctm::ctmno}).orderBy({ctm::ctmno}).limit(2));
    // Goods that a placement put there, which come back into the lot that sent them; accessories go back on the
    // placement's own page.
    WorkTable standing =
        store.fetch(from(cgoods::table).where(cgoods::tradeqty >= 2).orderBy({cgoods::ctmno, cgoods::goodno}));
    standing.removeIf([&](const Row& pair) {
        return !store.any(from(cabitem::table)
                              .where(cabitem::ctmno == pair[cgoods::ctmno] && cabitem::goodno == pair[cgoods::goodno]));
    });
    if (customers.size() < 2 || standing.empty())
        return;
    const Row& leaving = standing[0];
    // The goods go to whichever of the first two customers is not the sender, so a distribution
    // never leads back to the counter it leaves.
    const QString to =
        customers[0][ctm::ctmno] == leaving[cgoods::ctmno] ? customers[1][ctm::ctmno] : customers[0][ctm::ctmno];
    const QString warehouse = store.value(cabinet::stno, from(cabinet::table).orderBy({cabinet::cabino}));
    // Builds a new document at each call, because two are saved. Each moves one piece, hence the
    // demand for at least 2 standing: the turned one takes 1 and leaves 1 for the one that waits.
    const auto plan = [&](Decimal quantity) {
        return trade::Document{
            Row(zb_dsorder::table).set(zb_dsorder::datadate, session.today()).set(zb_dsorder::ocstno, warehouse),
            {Row(zb_dsitem::table)
                 .set(zb_dsitem::goodno, leaving[cgoods::goodno])
                 .set(zb_dsitem::octmno, leaving[cgoods::ctmno])
                 .set(zb_dsitem::ictmno, to)
                 .set(zb_dsitem::dtqty, quantity)}};
    };
    const trade::DocumentKind kind = trade::kinds::counterDistribution();
    // Distributing goes by the number of a saved document, which is read from the header that save
    // returns.
    trade::distribute(session, trade::save(session, kind, plan(1)).header[zb_dsorder::tradeno]);
    // A second one waits to be turned.
    trade::save(session, kind, plan(1));
}

} // namespace qnvex::sample
