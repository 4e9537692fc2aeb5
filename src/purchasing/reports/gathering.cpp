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
    const auto received = [&](const TableDef& lines, const TableDef& slips) {
        return linesOf(lines, slips, wanted && openingsLeftOut(ipitem::hmark))
            .alsoSelect({inp::stno, inp::orderno, inp::remark, inp::deptno, inp::tkindno, inp::caseno});
    };
    return withTaxOnce(
        merged(store, received(ipitem::table, inp::table), received(hipitem::table, hinp::table), history));
}

WorkTable gatherReturnedLines(Store& store, const Condition& wanted, bool history) {
    return withTaxOnce(merged(store, linesOf(ibitem::table, inpback::table, wanted),
                              linesOf(hibitem::table, hinpback::table, wanted), history));
}

} // namespace qnvex::purchasing
