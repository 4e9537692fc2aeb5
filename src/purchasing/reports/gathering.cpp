/*
 * Reads the headers and lines of receiving slips and returns for the reports, from the current
 * tables and those carried forward. Each function describes its query for one filing and leaves it
 * to merged, or to the row stream, to run it for the filings that the criteria ask for. Receipts
 * and returns share linesOf, which reads either under the names `inp` and `ipitem`.
 */
#include "purchasing/reports/gathering.h"

#include "core/output/gathering.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {
namespace {

// Takes a function and not a query, since the tables differ from filing to filing. The sort keys
// let rows of both filings fall into one sequence.
WorkTable merged(Store& store, const Criteria& criteria, const std::function<Query(Filed)>& query) {
    return gatherRows(store, criteria, query, {inp::tradedate, inp::tradeno});
}

/// The lines of `lines` with their header of `slips`, filed so.
Query linesOf(Filed filed, const TableDef& lines, const TableDef& slips, const Condition& wanted) {
    // The names "ipitem" and "inp" are given to whichever tables are read, so one condition fits
    // them all. Lines and headers are taken from the same filing. The left joins keep a line
    // without a supplier or goods row, unless `wanted` tests a column of the missing row.
    return from(filedIn(lines, filed), "ipitem")
        .leftJoin(filedIn(slips, filed), inp::tradeno == ipitem::tradeno, "inp")
        .leftJoin(sup::table, sup::supno == ipitem::supno)
        .leftJoin(goods::table, goods::goodno == ipitem::goodno)
        .alsoSelect({sup::supname, goods::goodname, {textColumn("gunit", 4), goods::unit}, inp::tax})
        .where(wanted)
        .orderBy({ipitem::tradedate, ipitem::tradeno, ipitem::line_no});
}

// The join repeats the header's tax on each line: a slip with three lines and a tax of 50 would
// add up to 150. It has to run on the merged rows, in which a slip's lines lie together.
WorkTable withTaxOnce(WorkTable lines) {
    lines.keepOnLastOf({ipitem::tradeno}, {inp::tax});
    return lines;
}

// Adds the header columns that only the receiving reports get; returns take linesOf as it is.
Query received(Filed filed, const Condition& wanted) {
    return linesOf(filed, ipitem::table, inp::table, wanted && openingsLeftOut(ipitem::hmark))
        .alsoSelect({inp::stno, inp::orderno, inp::remark, inp::deptno, inp::tkindno, inp::caseno});
}

} // namespace

WorkTable gatherSlips(Store& store, const Condition& wanted, const Criteria& criteria) {
    const auto slipsOf = [&](Filed filed) {
        // The tax id takes its width from the supplier's column, so the two cannot drift apart.
        return from(filedIn(inp::table, filed), "inp")
            .leftJoin(sup::table, sup::supno == inp::supno)
            .alsoSelect({sup::supname, {textColumn("supidno", sup::idno.width), sup::idno}})
            .where(wanted && openingsLeftOut(inp::hmark));
    };
    return merged(store, criteria, slipsOf);
}

WorkTable gatherReceivedLines(Store& store, const Condition& wanted, const Criteria& criteria) {
    return withTaxOnce(merged(store, criteria, [&](Filed filed) { return received(filed, wanted); }));
}

// The tax is cleared part by part, which is right only while a part holds whole slips: three lines
// split into two and one would keep the tax twice.
std::shared_ptr<RowStream> receivedLineStream(Store& store, const Criteria& criteria, const Condition& wanted) {
    // A slip's lines lie together in this order, and a part never ends among them.
    return streamRows(store, criteria, received(Filed::live, wanted), received(Filed::carriedForward, wanted),
                      {ipitem::tradedate, ipitem::tradeno, ipitem::line_no}, {inp::tax}, {ipitem::tradeno},
                      [](WorkTable& part) { part.keepOnLastOf({ipitem::tradeno}, {inp::tax}); });
}

bool anyReceivedInOtherCurrency(Store& store, const Condition& wanted, const Criteria& criteria) {
    // A rate of 0 counts as the home currency just as 1 does; 32.5 is foreign. anyInOtherCurrency
    // makes the same test on rows in memory, so change both together.
    const Condition foreign = wanted && ipitem::exrate != 0 && ipitem::exrate != 1;
    // One read transaction spans the filings, so that they are seen in the same state. The search
    // stops at the first filing with a match.
    Transaction reading(store, Transaction::Mode::read);
    const std::vector<Filed> filings = criteria.filings();
    const bool found = std::ranges::any_of(filings, [&](Filed filed) { return store.any(received(filed, foreign)); });
    reading.commit();
    return found;
}

bool anyInOtherCurrency(const WorkTable& lines) {
    // Rows gathered without a rate column cannot be tested and count as home currency.
    if (lines.shape()->find(ipitem::exrate.name) < 0)
        return false;
    return std::ranges::any_of(lines, [](const Row& line) {
        const Decimal rate = line[ipitem::exrate];
        return !rate.isZero() && rate != 1;
    });
}

WorkTable gatherReturnedLines(Store& store, const Condition& wanted, const Criteria& criteria) {
    return withTaxOnce(
        merged(store, criteria, [&](Filed filed) { return linesOf(filed, ibitem::table, inpback::table, wanted); }));
}

} // namespace qnvex::purchasing
