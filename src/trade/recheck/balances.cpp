/*
 * Recalculates stored running figures from the rows they derive from, for a range of codes:
 * customers' used credit, what was paid on slips, the marks of returns, and delivered quantities
 * on order lines. The work runs in steps handed to `rebuild`; most gather sums by key in a Tally
 * and write them to the rows of the range. Selling and buying share the same functions because
 * their tables have the same column names, and `in` points a column at the table in hand. The
 * public functions choose the tables, and some first refuse when there is nothing to check.
 */
#include "core/output/criteria.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smpitemp.h"
#include "trade/recheck/recheck.h"
#include "trade/recheck/tally.h"
#include "trade/refusals.h"
#include "trade/settlement/settlement.h"

namespace qnvex::trade {
namespace {

Condition within(const Term& code, const CodeRange& range) {
    return qnvex::within(code, range.from, range.to);
}

/// The rows of a table by their column of that name.
Query rowsWithin(const TableDef& table, const Column<QString>& code, const CodeRange& range) {
    // Rows with a blank code name no document or customer, so they are left out before the range
    // is applied.
    return from(table).where(in(table.name, code) != "" && within(in(table.name, code), range));
}

/// The slips and returns of selling or of buying with their settlements. The tables of both have the same columns.
struct SettledTables {
    // The structs are filled by position in recheckReceipts and recheckPayments, so a change in
    // the order of these fields must be made there too.
    const TableDef& slips;
    const TableDef& slipSettlements;
    const TableDef& returns;
    const TableDef& returnSettlements;
    /// The other returns keep a mark that no settlement gave them.
    Condition resettable;
    const char* checkingSlip;
    const char* slipsChecked;
    const char* checkingReturn;
    const char* returnsChecked;
};

void recheckSlips(Session& session, const SettledTables& side, const CodeRange& range) {
    const auto number = in(side.slips.name, outp::tradeno);
    const auto paid = in(side.slipSettlements.name, cashtra::tpay),
               waived = in(side.slipSettlements.name, cashtra::tdis);
    // One tally for each target column. A settlement line with `tpay` 100 and `tdis` 5 adds 5 to
    // the slip's `discount` and 95 to its `moneypay`. Both must be written before the balances are
    // restated below, since those follow from them.
    for (const auto& [column, amount] : {std::pair(outp::discount, Term(waived)), {outp::moneypay, paid - waived}}) {
        Tally tally(session, {number});
        tally.add(1, rowsWithin(side.slipSettlements, number, range), amount);
        tally.writeTo(*side.slips.column(column.name), within(number, range), side.checkingSlip);
    }
    // The balance and the settled mark follow from what was paid, as when a slip is settled; otherwise a slip that the
    // check found unpaid would stay closed and never be offered for settling again.
    session.store.update(side.slips, restatedBalances(side.slips), within(number, range));
    session.prompter.progress(side.slipsChecked);
}

void recheckReturns(Session& session, const SettledTables& side, const CodeRange& range) {
    const auto number = in(side.returns.name, outback::tradeno);
    const Name& lines = side.returnSettlements.name;
    // Ties each return to its own settlement lines: the unqualified `number` is the column of the
    // returns table that is being updated. One line with `cashmark` set is enough.
    const Condition offset =
        exists(from(side.returnSettlements).where(in(lines, number) == number && in(lines, cashtrb::cashmark) == true));
    session.prompter.progress(side.checkingReturn + range.from);
    // A return with such a settlement line gets mark 2, otherwise 1. The condition below keeps the
    // update away from returns that have no such line and are not `resettable`, so their mark
    // stays as it is.
    session.store.update(side.returns, {{outback::paymark, sql::choose(offset, 2, 1)}},
                         within(number, range) && (side.resettable || offset));
    session.prompter.progress(side.returnsChecked);
}

// Slips and returns are separate steps, each with a range of its own.
void recheckSettlements(Session& session, const SettledTables& side, const CodeRange& slips, const CodeRange& returns) {
    rebuild(session, refusals::stepNotSaved,
            {[&] { recheckSlips(session, side, slips); }, [&] { recheckReturns(session, side, returns); }});
}

/// Each line's quantity goes to the first order line of its order, goods and due date.
/// The table and its twin carried forward.
std::vector<const TableDef*> withCarried(const TableDef& live) {
    // The carried-forward table is read with the same columns as the live one, addressed through
    // its own table name.
    return {&live, &filedIn(live, Filed::carriedForward)};
}

// `order` supplies both the table to correct and its number column, and the goods, due date and
// `delivered` columns are looked up in that table by name. The default `sitem::shipqty` therefore
// means `pitem`'s own `shipqty` when the orders are purchase orders.
void recheckDelivered(Session& session, const Column<QString>& order, const CodeRange& range,
                      const std::vector<const TableDef*>& deliveries,
                      const Column<Decimal>& delivered = sitem::shipqty) {
    rebuild(session, refusals::stepNotSaved, {[&] {
                session.prompter.progress("已交數量歸零中...請稍後.....");
                Tally tally(session, {order, in(order.table, sitem::goodno), in(order.table, sitem::shipdate)});
                // All tables add to the same tally: 30 delivered in carried-forward lines and 20
                // in live ones give 50. Writing after each table would leave only the last one's
                // share.
                for (const TableDef* lines : deliveries)
                    tally.add(1, rowsWithin(*lines, order, range), in(lines->name, opitem::tradeqty));
                tally.writeTo(in(order.table, delivered), within(order, range), "已交數量回填中...請稍後.....");
            }});
}

/// A distribution's goods line has shipped what the order lines of its goods shipped, on the orders that its
/// allotments were made into: each distribution that an order of the range was made from, whole.
void recheckDistributed(Session& session, const CodeRange& range) {
    Store& store = session.store;
    // Goes from the orders to their distributions, and the fetch below goes back to all orders of
    // those distributions, including orders outside the range. A goods line's total covers all of
    // them, so summing the range alone would give too little.
    const Query distributions =
        from(doitemg::table).select({doitemg::dono}).where(doitemg::salcno != "" && within(doitemg::salcno, range));
    std::map<std::pair<QString, QString>, Row> goodsLineOf;
    QStringList orders;
    for (const Row& allotment :
         store.fetch(from(doitemg::table).where(oneOf(doitemg::dono, distributions) && doitemg::salcno != ""))) {
        // Leads from an order and goods to the distribution's goods line. `emplace` keeps the
        // first entry for a pair, so several allotments of the same goods into one order do not
        // count its shipped quantity more than once.
        goodsLineOf.emplace(std::pair(allotment[doitemg::salcno], allotment[doitemg::goodno]),
                            Row(doitem::table)
                                .set(doitem::dono, allotment[doitemg::dono])
                                .set(doitem::gpkno, allotment[doitemg::gpkno]));
        orders << allotment[doitemg::salcno];
    }
    Tally tally(session, {doitem::dono, doitem::gpkno});
    orders.removeDuplicates();
    // Order lines whose goods were not allotted into that order are passed over. If the goods went
    // into two orders that shipped 4 and 6, the goods line gets 10.
    if (!orders.isEmpty())
        for (const Row& line : store.fetch(from(sitem::table)
                                               .select({sitem::salcno, sitem::goodno, sitem::shipqty})
                                               .where(oneOf(sitem::salcno, orders))))
            if (const auto found = goodsLineOf.find({line[sitem::salcno], line[sitem::goodno]});
                found != goodsLineOf.end())
                tally.add(found->second, line[sitem::shipqty]);
    tally.writeTo(doitem::doshipqty, oneOf(doitem::dono, distributions));
}

} // namespace

void recheckCredit(Session& session, const CodeRange& customers) {
    constexpr char pleaseWait[] = "重新計算信用額度,請耐心等待..";
    // Takes the rate from the amount's own table and counts a rate of 0 as 1. Each document is
    // rounded before it is added, so the total is a sum of rounded amounts: 100 at a rate of 32
    // adds 3200.
    const auto inHomeCurrency = [&](const Column<Decimal>& amount) {
        const auto rate = in(amount.table, outp::exrate);
        return sql::round(amount * sql::choose(rate == 0, 1, rate), session.settings[setting::amountDecimals]);
    };
    rebuild(session, refusals::notSaved, {[&] {
                session.prompter.progress(pleaseWait);
                Tally tally(session, {ctm::ctmno});
                // Slips add to the used credit and receipts take from it: slips of 3200 and
                // receipts of 1200 leave 2000.
                tally.add(1, rowsWithin(outp::table, ctm::ctmno, customers), inHomeCurrency(outp::tamount));
                tally.add(-1, rowsWithin(cashin::table, ctm::ctmno, customers), inHomeCurrency(cashin::totpay));
                tally.writeTo(ctm::usecredit, within(ctm::ctmno, customers), pleaseWait);
            }});
}

// A return whose `backmark` is 1 is not reset: without a settlement line that offsets it, it keeps
// the mark it has.
void recheckReceipts(Session& session, const CodeRange& slips, const CodeRange& returns) {
    recheckSettlements(session,
                       {outp::table, cashtra::table, outback::table, cashtrb::table, outback::backmark != 1,
                        "檢核 銷貨單號", "銷貨單檢核完畢", "銷退單號", "銷退單檢核完畢"},
                       slips, returns);
}

void recheckPayments(Session& session, const CodeRange& slips, const CodeRange& returns) {
    recheckSettlements(session,
                       {inp::table,
                        cashotra::table,
                        inpback::table,
                        cashotrb::table,
                        {},
                        "檢核 進貨單號",
                        "進貨單檢核完畢",
                        "進退單號",
                        ""},
                       slips, returns);
}

void recheckCustomerOrders(Session& session, const CodeRange& orders) {
    // Asks whether there are any order lines at all, not whether the range has some.
    if (!session.store.any(from(sitem::table)))
        throw Refusal("無訂單資料,不必檢核!");
    // Must run before the distributions are rechecked, because recheckDistributed adds up the
    // `shipqty` that this step writes.
    recheckDelivered(session, sitem::salcno, orders, withCarried(opitem::table));
    rebuild(session, refusals::stepNotSaved, {[&] { recheckDistributed(session, orders); }});
}

/// The lines carried forward count as the live ones, where the order they name stayed live.
void recheckPurchaseOrders(Session& session, const CodeRange& orders) {
    // Refused only if neither the live nor the carried-forward lines name an order of the range,
    // and before anything is written.
    if (!session.store.any(rowsWithin(ipitem::table, pitem::pono, orders)) &&
        !session.store.any(rowsWithin(filedIn(ipitem::table, Filed::carriedForward), pitem::pono, orders)))
        throw Refusal("此範圍內無進貨資料");
    recheckDelivered(session, pitem::pono, orders, withCarried(ipitem::table));
}

// Works on the same purchase order lines as recheckPurchaseOrders, but sums the lines of
// `smpitemp` into `smopqty`. Neither function reads or writes the other's column, so they can run
// in either order.
void recheckPurchaseOrderIssues(Session& session, const CodeRange& orders) {
    if (!session.store.any(rowsWithin(smpitemp::table, pitem::pono, orders)) &&
        !session.store.any(rowsWithin(filedIn(smpitemp::table, Filed::carriedForward), pitem::pono, orders)))
        throw Refusal("此範圍內無領料資料");
    recheckDelivered(session, pitem::pono, orders, withCarried(smpitemp::table), pitem::smopqty);
}

} // namespace qnvex::trade
