/*
 * Makes two distributions of three goods over three customers. The first, of six days ago, is
 * shared out, saved, converted into orders and partly shipped by a sales slip of today; the
 * second, of yesterday, is saved with extra lines and goes no further. The steps of the first
 * depend on each other: the conversion takes the saved number, and the slip takes an order number
 * that the conversion gave. Nothing is written unless three goods and three customers are found.
 */
#include "sample/distributions.h"

#include "salesdocs/distribution/distribution.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::sample {
namespace {

// Only builds the draft; the caller saves it. The goods go into lines, and the customers into
// cheques, which is where this kind of document carries its doitemc rows.
trade::Document distribution(Date day, const WorkTable& goods, const WorkTable& customers, int quantity) {
    trade::Document draft{Row(dorder::table).set(dorder::datadate, day).set(dorder::ookind, "新品配貨")};
    for (const Row& item : goods)
        draft.lines.push_back(Row(doitem::table)
                                  .set(doitem::goodno, item[goods::goodno])
                                  .set(doitem::doqty, quantity)
                                  .set(doitem::saleprice2, item[goods::listprice])
                                  .set(doitem::discrate, 90));
    for (const Row& customer : customers)
        draft.cheques.push_back(Row(doitemc::table).set(doitemc::ctmno, customer[ctm::ctmno]));
    return draft;
}

} // namespace

void addDistributions(Session& session) {
    Store& store = session.store;
    // Goods that the first warehouse holds, the newest first, so that the orders can ship.
    const QString warehouse =
        store.value(dgoods::stno, from(dgoods::table).where(dgoods::quantity > 30).orderBy({dgoods::stno}));
    // More than 30 pieces cover both plans: the first asks for 10 of each goods, the second for 6
    // and at most two extras of 3, which is 22 in all.
    const WorkTable goods = store.fetch(
        from(goods::table)
            .where(oneOf(
                goods::goodno,
                from(dgoods::table).select({dgoods::goodno}).where(dgoods::stno == warehouse && dgoods::quantity > 30)))
            .orderBy({descending(goods::datadate), goods::goodno})
            .limit(3));
    const WorkTable customers = store.fetch(from(ctm::table).select({ctm::ctmno}).orderBy({ctm::ctmno}).limit(3));
    if (goods.size() < 3 || customers.size() < 3)
        return;
    const trade::DocumentKind kind = trade::kinds::distribution();
    trade::Document first = distribution(session.today().addDays(-6), goods, customers, 10);
    // Works on the draft, so it has to come before the save for the stored distribution to be
    // shared out.
    salesdocs::shareEvenly(session, first);
    const QString converted = trade::save(session, kind, first).header[dorder::dono];
    const QStringList orders = salesdocs::convert(session, converted);

    // The slip ships against the first of the new orders and takes its customer from the stored
    // order, so that the two agree.
    const QString order = orders.front();
    const Row header = *store.first(from(salc::table).where(salc::salcno == order));
    trade::Document slip{Row(outp::table)
                             .set(outp::tradedate, session.today())
                             .set(outp::ctmno, header[salc::ctmno])
                             .set(outp::stno, warehouse)
                             .set(outp::taxmark, 1)};
    // From a lot that holds them, where the firm keeps lots.
    const QString lot = store.value(bgoods::lotno, from(bgoods::table)
                                                       .where(bgoods::goodno == goods[0][goods::goodno] &&
                                                              bgoods::stno == warehouse && bgoods::quantity >= 2)
                                                       .orderBy({bgoods::lastin, bgoods::lotno}));
    slip.lines.push_back(Row(opitem::table)
                             .set(opitem::salcno, order)
                             .set(opitem::goodno, goods[0][goods::goodno])
                             .set(opitem::lotno, lot)
                             .set(opitem::tradeqty, 2)
                             .set(opitem::saleprice, goods[0][goods::listprice]));
    trade::save(session, salesdocs::salesSlip(), slip);

    trade::Document second = distribution(session.today().addDays(-1), goods, customers, 6);
    // The extras alternate between the first two goods: customers 0, 1 and 2 get goods 0, 1 and 0,
    // 3 pieces each.
    for (int index = 0; const Row& customer : customers)
        second.extraLines.push_back(Row(doitemg::table)
                                        .set(doitemg::ctmno, customer[ctm::ctmno])
                                        .set(doitemg::goodno, goods[index++ % 2][goods::goodno])
                                        .set(doitemg::tradeqty, 3)
                                        .set(doitemg::shipdate, session.today().addDays(5)));
    trade::save(session, kind, second);
}

} // namespace qnvex::sample
