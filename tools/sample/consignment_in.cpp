/*
 * Sets up one supplier's goods as consigned and settles the commission on a past month of sales.
 * The supplier is found through an article that has been sold; it gets a rate header with up to
 * three rate lines. The latest month with consigned sales before the current one is then turned
 * into a settlement, if that supplier has unsettled lines in it. The steps depend on each other,
 * and the work ends early where one finds nothing.
 */
#include "sample/consignment_in.h"

#include "schema/tables/gcacc.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "trade/amounts/consignment.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

void addConsignedGoods(Session& session) {
    Store& store = session.store;
    const std::optional<Row> first =
        store.first(from(opitem::table).select({opitem::goodno}).where(opitem::goodno != ""));
    if (!first)
        return;
    const QString supplier =
        store.value(goods::supno, from(goods::table).where(goods::goodno == (*first)[opitem::goodno]));
    // Empty when the sold article has no supplier; nothing has been written up to this point.
    if (supplier.isEmpty())
        return;
    const WorkTable items = store.fetch(from(goods::table)
                                            .select({goods::goodno, goods::kindno})
                                            .where(goods::supno == supplier)
                                            .orderBy({goods::goodno})
                                            .limit(3));
    const Date today = session.today();
    store.insert(gcrate::table, Row(gcrate::table)
                                    .set(gcrate::supno, supplier)
                                    .set(gcrate::datadate, today.addDays(-90))
                                    .set(gcrate::remark, "寄售品:依售價抽佣,月結"));
    // Shared by reference with the lambda below, which counts it up for each line it stores, so it
    // ends as the last line number.
    int line = 0;
    // A rate line names either an article or a category; the caller passes the other one empty.
    const auto rate = [&](const QString& goods, const QString& category, const Decimal& percent) {
        store.insert(gcitem::table, Row(gcitem::table)
                                        .set(gcitem::supno, supplier)
                                        .set(gcitem::pkno, ++line)
                                        .set(gcitem::datadate, today.addDays(-90))
                                        .set(gcitem::goodno, goods)
                                        .set(gcitem::kindno, category)
                                        .set(gcitem::pfrate, percent));
    };
    // The first two articles get rates of their own, 15 and 12, and the third gives 8 to its whole
    // category. If it has no category, no third line is written.
    for (int index = 0; index < items.size(); ++index) {
        if (index < 2)
            rate(items[index][goods::goodno], {}, index == 0 ? 15 : 12);
        else if (!items[index][goods::kindno].isEmpty())
            rate({}, items[index][goods::kindno], 8);
    }
    // The header was stored before its lines, so the last line number is added afterwards: 3 with
    // three rates, 1 for a supplier with a single article.
    store.update(gcrate::table, {{gcrate::imaxno, line}}, gcrate::supno == supplier);
    // The last month before this one in which its goods sold is settled.
    const Date thisMonth(today.year(), today.month(), 1);
    // The search covers consigned goods without narrowing to this supplier. On 10 March 2025 the
    // limit is 1 March, so sales of the running month don't count.
    const Date last = store.value(
        opitem::tradedate, from(opitem::table)
                               .where(oneOf(opitem::goodno, trade::consignedGoods()) && opitem::tradedate < thisMonth)
                               .orderBy({descending(opitem::tradedate)})
                               .limit(1));
    if (last.isEmpty())
        return;
    // A last sale on 14 February 2025 gives the period from 1 to 28 February; going one month on
    // and one day back finds the month's end whatever its length.
    const Date begins(last.year(), last.month(), 1);
    const Date ends = begins.addMonths(1).addDays(-1);
    trade::Document settlement{Row(gcacc::table)
                                   .set(gcacc::datadate, ends)
                                   .set(gcacc::bdate, begins)
                                   .set(gcacc::edate, ends)
                                   .set(gcacc::bsupno, supplier)
                                   .set(gcacc::esupno, supplier)};
    settlement.lines = trade::unsettledLines(session, begins, ends, supplier, supplier);
    // The month found may hold no unsettled lines of this supplier, and then no settlement is
    // saved.
    if (!settlement.lines.empty())
        trade::save(session, trade::kinds::commissionSettlement(), settlement);
}

} // namespace qnvex::sample
