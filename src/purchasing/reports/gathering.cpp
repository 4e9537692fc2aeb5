#include "purchasing/reports/gathering.h"

#include "core/output/gathering.h"
#include "schema/tables/goods.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {
namespace {

WorkTable merged(Store& store, const Query& live, const Query& carriedForward, bool history) {
    return gatherRows(store, history, live, carriedForward, {inp::tradedate, inp::tradeno});
}

Query linesOf(const TableDef& lines, const TableDef& slips, const Condition& wanted) {
    return from(lines, "ipitem")
        .leftJoin(slips, inp::tradeno == ipitem::tradeno, "inp")
        .leftJoin(sup::table, sup::supno == ipitem::supno)
        .leftJoin(goods::table, goods::goodno == ipitem::goodno)
        .alsoSelect({sup::supname, goods::goodname, {textColumn("gunit", 4), goods::unit}, inp::tax})
        .where(wanted)
        .orderBy({ipitem::tradedate, ipitem::tradeno, ipitem::line_no});
}

WorkTable withTaxOnce(WorkTable lines) {
    lines.keepOnLastOf({ipitem::tradeno}, {inp::tax});
    return lines;
}

Query received(const TableDef& lines, const TableDef& slips, const Condition& wanted) {
    return linesOf(lines, slips, wanted && openingsLeftOut(ipitem::hmark))
        .alsoSelect({inp::stno, inp::orderno, inp::remark, inp::deptno, inp::tkindno, inp::caseno});
}

} // namespace

WorkTable gatherSlips(Store& store, const Condition& wanted, bool history) {
    const auto slipsOf = [&](const TableDef& table) {
        return from(table, "inp")
            .leftJoin(sup::table, sup::supno == inp::supno)
            .alsoSelect({sup::supname, {textColumn("supidno", sup::idno.width), sup::idno}})
            .where(wanted && openingsLeftOut(inp::hmark));
    };
    return merged(store, slipsOf(inp::table), slipsOf(hinp::table), history);
}

WorkTable gatherReceivedLines(Store& store, const Condition& wanted, bool history) {
    return withTaxOnce(merged(store, received(ipitem::table, inp::table, wanted),
                              received(hipitem::table, hinp::table, wanted), history));
}

std::shared_ptr<RowStream> receivedLineStream(Store& store, const Criteria& criteria, const Condition& wanted) {
    // A slip's lines lie together in this order, and a part never ends among them.
    return streamRows(store, criteria, received(ipitem::table, inp::table, wanted),
                      received(hipitem::table, hinp::table, wanted),
                      {ipitem::tradedate, ipitem::tradeno, ipitem::line_no}, {inp::tax}, {ipitem::tradeno},
                      [](WorkTable& part) { part.keepOnLastOf({ipitem::tradeno}, {inp::tax}); });
}

bool anyReceivedInOtherCurrency(Store& store, const Condition& wanted, bool history) {
    const Condition foreign = wanted && ipitem::exrate != 0 && ipitem::exrate != 1;
    Transaction reading(store, Transaction::Mode::read);
    const bool found = store.any(received(ipitem::table, inp::table, foreign)) ||
                       (history && store.any(received(hipitem::table, hinp::table, foreign)));
    reading.commit();
    return found;
}

bool anyInOtherCurrency(const WorkTable& lines) {
    if (lines.shape()->find(ipitem::exrate.name) < 0)
        return false;
    return std::ranges::any_of(lines, [](const Row& line) {
        const Decimal rate = line[ipitem::exrate];
        return !rate.isZero() && rate != 1;
    });
}

WorkTable gatherReturnedLines(Store& store, const Condition& wanted, bool history) {
    return withTaxOnce(merged(store, linesOf(ibitem::table, inpback::table, wanted),
                              linesOf(hibitem::table, hinpback::table, wanted), history));
}

} // namespace qnvex::purchasing
