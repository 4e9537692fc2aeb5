/*
 * Builds tables of proposed unit costs from present costs, receipts or a closed month, and writes
 * the ticked ones back to goods, closed months and sales lines. Every proposal table has the same
 * columns, so the writers need not know which rule filled it. Building a proposal only reads;
 * ticks are left to the caller, and a row without one is passed over when writing. Each writer
 * does its updates inside storeWhole(), so a failure part way through leaves no item or line
 * changed.
 */
#include "stockdocs/costing/costs.h"

#include "core/lookup/lookup.h"
#include "core/output/gathering.h"
#include "core/session/waiting.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/tkind.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/goods_rows.h"

namespace qnvex::stockdocs {
namespace {

// Names a summed amount in the queries below; no table stores it.
constexpr auto total = numberColumn("total");
constexpr char updating[] = "資料更新中,請稍候..";

// Starts from the empty table so that the result has the tick column, which the queries do not
// bring.
WorkTable proposalsFrom(Store& store, const Query& query) {
    WorkTable proposals = noProposals();
    proposals.append(store.fetch(query));
    return proposals;
}

/// Slips hold the name of their kind, cut to fit; imported ones may hold its code.
Condition isOfKind(Store& store, const QString& code) {
    // The name is cut to the column's width before comparing, as a longer one would never equal
    // what a slip holds. A code without a name matches by code alone; otherwise it would also
    // match slips whose kind is blank.
    const Value name = outp::tkindno.fit(getfldname(store, tkind::tkindname, tkind::tkindno, code));
    return outp::tkindno == code || (name.isBlank() ? Condition::never() : outp::tkindno == name);
}

} // namespace

WorkTable noProposals() {
    return WorkTable({goods::goodno, goods::goodname, goods::kindno, goods::quantity, goods::cost, ticked});
}

WorkTable presentCosts(Store& store) {
    return proposalsFrom(store,
                         from(goods::table)
                             .select({goods::goodno, goods::goodname, goods::kindno, goods::quantity, goods::cost})
                             .orderBy({goods::goodno}));
}

WorkTable averageCosts(Session& session, const Condition& receivingLines) {
    const int places = session.decimals().price;
    // Each line is rounded before the sum: at two places, 3 pieces at 1.111 count as 3.33, not
    // 3.333. The exchange rate brings the price into home currency, and a rate of 0 counts as 1.
    const Term value = sql::round(ipitem::tradeqty * ipitem::saleprice * rateOf(ipitem::table), places);
    // What came in, live or carried forward, but not the carry-forward's openings, which stand for stock at its cost.
    const auto sums = [&](Filed filed) {
        // Both files are read under the name of `ipitem`, so the caller's condition fits either
        // one.
        return from(filedIn(ipitem::table, filed), ipitem::table.name)
            .select({ipitem::goodno, {ipitem::tradeqty, sql::sum(ipitem::tradeqty)}, {total, sql::sum(value)}})
            .where(receivingLines && openingsLeftOut(ipitem::hmark))
            .groupBy({ipitem::goodno});
    };
    std::map<QString, std::pair<Decimal, Decimal>> received;
    // An item may come once from each file, so quantities and amounts are added up before
    // dividing. Live 10 for 100 and carried forward 30 for 340 give 440 / 40 = 11; averaging the
    // two averages would weigh them wrongly.
    for (const Row& part : gatherRows(session.store, {Filed::live, Filed::carriedForward}, sums, {})) {
        auto& [quantity, amount] = received[part[ipitem::goodno]];
        quantity += part[ipitem::tradeqty];
        amount += part[total];
    }
    // Starts from all goods, so an item without receipts keeps its present cost and received codes
    // missing from `goods` are dropped.
    WorkTable proposals = presentCosts(session.store);
    for (Row& item : proposals) {
        if (const auto sums = received.find(item[goods::goodno]); sums != received.end()) {
            const auto& [quantity, amount] = sums->second;
            item.set(goods::cost, (amount / (quantity.isZero() ? 1 : quantity)).rounded(places));
        }
    }
    return proposals;
}

WorkTable closingCosts(Store& store, const QString& month) {
    // The month's quantity and cost take the names of the goods columns to fit a proposal. The
    // left join keeps lines whose goods record is gone.
    return proposalsFrom(store, linesOfMonth(month)
                                    .leftJoin(goods::table, goods::goodno == mscost::goodno)
                                    .select({mscost::goodno,
                                             goods::goodname,
                                             goods::kindno,
                                             {goods::quantity, mscost::tradeqty},
                                             {goods::cost, mscost::saleprice}}));
}

void costAssemblies(Session& session, WorkTable& proposals) {
    // Reads the costs stored in `goods`, so edits in the grid count only once applied. Each
    // component is rounded by itself: at two places, 3 pieces at 0.333 add 1.00.
    const Term component = sql::round(bitem::bomqty * goods::cost, session.decimals().price);
    // The assembly's code is returned in the component's column, so that the rows can be looked up
    // by goods code. Items without a bill keep their proposed cost.
    const GoodsRows bills(
        session.store.fetch(from(bitem::table)
                                .leftJoin(goods::table, goods::goodno == bitem::goodno)
                                .select({{bitem::goodno, bitem::prodno}, {total, sql::sum(component)}})
                                .groupBy({bitem::prodno})));
    for (Row& item : proposals)
        if (const Row* bill = bills.find(item[goods::goodno]))
            item.set(goods::cost, (*bill)[total]);
}

void applyCosts(Session& session, const WorkTable& proposals, const QString& month) {
    Store& store = session.store;
    const Waiting waiting(session.prompter, updating);
    storeWhole(store, [&] {
        for (int done = 0; const Row& item : proposals) {
            const QString code = item[goods::goodno];
            // Counted before the tick is tested, so the progress runs through the full number of
            // proposals.
            session.prompter.progress("目前正在更新貨品代號:" + code, done++, proposals.size());
            if (!item[ticked])
                continue;
            store.update(goods::table, {{goods::cost, item[goods::cost]}}, goods::goodno == code);
            if (!month.isEmpty())
                store.update(mscost::table, {{mscost::saleprice, item[goods::cost]}},
                             mscost::monthno == month && mscost::goodno == code);
        }
        if (!month.isEmpty()) {
            // Read after the updates and in the same transaction, so the value includes the new
            // costs as well as the month's lines that were not ticked.
            const Decimal value = monthValue(session.settings, store.fetch(linesOfMonth(month)));
            store.update(monthsec::table, {{monthsec::tamount, value}}, monthsec::monthno == month);
        }
    });
}

void postCostsToSales(Session& session, const WorkTable& proposals, Date first, Date last,
                      const QString& excludedKind) {
    constexpr int linesPerMessage = 500;
    Store& store = session.store;
    // Filtered beforehand, so a sales line that finds nothing below belongs to an item that is
    // absent or not ticked, and is left alone.
    const GoodsRows costs(proposals.filtered([](const Row& item) { return item[ticked] != 0; }));
    Query lines = from(opitem::table)
                      .select({opitem::tradeno, opitem::goodno, opitem::cost, {opitem::exrate, rateOf(opitem::table)}})
                      .where(between(opitem::tradedate, first, last));
    // The kind stands on the slip, not on its lines. With a kind given, a line needs a slip to be
    // updated; without one, slips are not looked at.
    if (!excludedKind.isEmpty())
        lines = lines.where(
            exists(from(outp::table).where(outp::tradeno == opitem::tradeno && !isOfKind(store, excludedKind))));

    const Waiting waiting(session.prompter, updating);
    storeWhole(store, [&] {
        int done = 0;
        store.forEach(lines, [&](const Row& line) {
            const Row* item = costs.find(line[opitem::goodno]);
            if (!item)
                return;
            // Counts only lines that are updated, with a message at the 1st, the 501st, the 1001st
            // and so on.
            if (done++ % linesPerMessage == 0)
                session.prompter.progress("正在更新銷貨單:" + line[opitem::tradeno] + "/貨號:" + line[opitem::goodno]);
            // From home currency into the line's own: a cost of 30 at a rate of 7.5 becomes 4. The
            // rate was selected through rateOf(), so a stored 0 divides by 1.
            store.update(opitem::table, line, Row(line).set(opitem::cost, (*item)[goods::cost] / line[opitem::exrate]));
        });
    });
}

} // namespace qnvex::stockdocs
