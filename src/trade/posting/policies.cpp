/*
 * Builds the `PostingPolicy` values that tell the posting how the lines of each table move stock,
 * lots, order lines and counters. Each function returns a fresh value and reads no document: its
 * lambdas run later, on a line in hand. A field that a function does not name keeps the default of
 * `PostingPolicy`, so a changed default reaches the policies that are silent on it. Direction
 * comes from `sign`, or from the quantity itself where one table holds lines that go both ways.
 */
#include "trade/posting/policies.h"

#include "schema/tables/britem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/chitem.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade::policies {
namespace {

// Names the third member of a `counters` entry. The policies with `Warehouse::none` set it on
// their counters, since countsInStock() is false for them.
constexpr bool evenUncounted = true;

// For tables whose lines go both ways: a `tradeqty` of 3 comes back as -3 on an outgoing line and
// as 3 on the others.
Decimal negatedIf(bool goesOut, const Row& line) {
    return goesOut ? -line[common::tradeqty] : line[common::tradeqty];
}

/// An order made from a distribution's allotments ships that distribution's goods line of the same goods.
void shipDistributed(Store& store, const QString& order, const QString& goods, const Decimal& moved) {
    // The store does the adding, so `doshipqty` need not be read first: 4 shipped and 6 moved give
    // 10. For an order that no `doitemg` row names, the subquery is empty and no line changes.
    store.update(doitem::table, {{doitem::doshipqty, doitem::doshipqty + moved}},
                 doitem::goodno == goods &&
                     oneOf(doitem::dono, from(doitemg::table)
                                             .select({doitemg::dono})
                                             .where(doitemg::salcno == order && doitemg::goodno == goods)));
}

} // namespace

// `stmark` 1 in the header keeps a sale out of stock, and a filled `invono` keeps it off its order
// line; postable() tests the two independently.
PostingPolicy sale() {
    return {.moves = [](const Row& line) { return !isDeduction(line); },
            .sign = -1,
            .counting = Counting::unlessMarked,
            .lastDate = {{.column = goods::lastout, .evenUncounted = true}},
            .order = {{.order = sitem::salcno,
                       .moved = sitem::shipqty,
                       .movedSubQuantity = sitem::sshipqty,
                       .unless = outp::invono,
                       .onward = shipDistributed}}};
}

PostingPolicy saleAccessory() {
    return {.quantity = [](const Row& line) { return negatedIf(line[opitembl::ttype] == "-", line); },
            .warehouse = Warehouse::ofLine,
            .counting = Counting::unlessMarked,
            .lots = Lots::createdWithDates,
            .lotPrice = [](const Row& line, int) { return line[common::cost]; }};
}

PostingPolicy salesReturn() {
    // `gmark` 1: a deduction that the return copied from its sales slip, which moves no goods.
    return {.moves = [](const Row& line) { return line[obitem::gmark] != "1"; }, .lots = Lots::created};
}

// The lot price is the line's price times its rate: 1.25 at 30.5 is 38.125, kept as 38.1 with one
// decimal. `uniqty` falls here and rises in purchaseOrder(), so 10 ordered and 4 received leave 6
// in it.
PostingPolicy receiving() {
    return {.counting = Counting::unlessMarkedWhereOffered,
            .lots = Lots::received,
            .lotPrice = [](const Row& line,
                           int decimals) { return (line[common::saleprice] * rateOf(line)).rounded(decimals); },
            .counters = {{goods::scqty, 1}, {goods::uniqty, -1, evenUncounted}},
            .lastDate = {{goods::lastin}},
            .order = {{.order = pitem::pono, .moved = pitem::shipqty, .dated = pitem::lastin}}};
}

PostingPolicy purchaseReturn() {
    return {.sign = -1, .lots = Lots::created, .counters = {{goods::scqty, -1}}};
}

// The goods leave the line's `stno`; stockRowsOf() adds the line's `istno` as the other side.
PostingPolicy transfer() {
    return {.sign = -1, .warehouse = Warehouse::transfer};
}

PostingPolicy stocktaking() {
    return {.warehouse = Warehouse::ofLine};
}

PostingPolicy materialIssue() {
    return {.sign = -1, .warehouse = Warehouse::ofLine, .order = {{.order = pitem::pono, .moved = pitem::smopqty}}};
}

PostingPolicy stockReceipt() {
    return {.warehouse = Warehouse::ofLine,
            .lots = Lots::received,
            .lotPrice = [](const Row& line, int decimals) { return line[common::cost].rounded(decimals); },
            .counters = {{goods::mpqty, 1}}};
}

// A line of 10 with 3 already back moves 7, so that posting it again does not take the returned
// goods out once more.
PostingPolicy lending() {
    return {.quantity = [](const Row& line) { return line[britem::tradeqty] - line[britem::retqty]; }, .sign = -1};
}

PostingPolicy lendingReturn() {
    return {.quantity = [](const Row& line) { return line[retitem::returqty]; }, .lots = Lots::created};
}

PostingPolicy exchange() {
    return {.quantity = [](const Row& line) { return negatedIf(line[chitem::outmark], line); },
            .warehouse = Warehouse::ofLine};
}

// With neither a warehouse nor a customer counter, stockRowsOf() skips these lines and reads
// nothing for them.
PostingPolicy customerOrder() {
    return {.warehouse = Warehouse::none,
            .counters = {{goods::scqty, -1, evenUncounted}, {goods::mpqty, -1, evenUncounted}}};
}

PostingPolicy purchaseOrder() {
    return {.warehouse = Warehouse::none,
            .counters = {{goods::mpqty, 1, evenUncounted}, {goods::uniqty, 1, evenUncounted}},
            .order = {{.order = sitem::salcno, .moved = sitem::poqty, .due = pitem::pshipdate.name}}};
}

PostingPolicy requirement() {
    return {.moves = [](const Row& line) { return line[reqitem::mpmark] != 1; },
            .warehouse = Warehouse::none,
            .counters = {{goods::mpqty, -1, evenUncounted}}};
}

PostingPolicy placement() {
    return {.sign = -1, .counter = CounterOf::header};
}

// counterOf() takes the customer from each line here, where placement() has it take the header's.
PostingPolicy placementAccessory() {
    return {.quantity = [](const Row& line) { return negatedIf(line[cabitembl::ttype] == "-", line); },
            .warehouse = Warehouse::ofLine,
            .lots = Lots::created,
            .counter = CounterOf::line};
}

PostingPolicy counterReturn() {
    return {.lots = Lots::created, .counter = CounterOf::header};
}

PostingPolicy counterCount() {
    // The counter takes what was counted over its book; the firm's warehouses are not counted.
    return {.quantity = [](const Row& line) { return line[cgkitem::qtya] - line[cgkitem::qtyb]; },
            .warehouse = Warehouse::none,
            .counter = CounterOf::header};
}

PostingPolicy counterSale() {
    // The goods left the warehouse when they were placed: the sale takes them off the counter only.
    return {.warehouse = Warehouse::none, .counter = CounterOf::header};
}

} // namespace qnvex::trade::policies
