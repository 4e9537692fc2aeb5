// What distributions moved between customers' counters over a period, line by line: the goods that left a counter by a
// distribution's counter return, those that came to one by its placement, and the lines whose goods have not left yet.

#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/consignment/distribution.h"
#include "schema/catalogue.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"

namespace qnvex::salesdocs {
namespace {

/// The period, the customers and the goods, by the columns of the lines that the list reads.
Item criteriaOf(const ColumnDef& date, const QString& period, const ColumnDef& customer, const ColumnDef& goods) {
    return rows({
        {range(date, period)},
        {masterdata::customerRange(customer)},
        {masterdata::goodsRange(goods)},
        {masterdata::customerList(customer)},
        {masterdata::goodsList(goods)},
    });
}

/// The goods that left a customer's counter by a distribution's counter return, with the counter that they went to.
Report sentLines(Session& session, const Criteria& criteria) {
    const Condition wanted = upitem::dsno != QString() && criteria.between(upitem::tradedate) &&
                             criteria.chosen(upitem::goodno) && criteria.chosen(upitem::ctmno);
    const auto lines = [&](bool carried) {
        return from(liveOrTwin(upitem::table, carried), upitem::table.name)
            .select({upitem::upno, upitem::tradedate, upitem::ctmno, upitem::line_no, upitem::goodno, upitem::tradeqty,
                     upitem::dsno, upob::stno, zb_dsitem::ictmno, goods::goodname, goods::unit})
            .leftJoin(liveOrTwin(upob::table, carried), upob::upno == upitem::upno, upob::table.name)
            .leftJoin(zb_dsitem::table, zb_dsitem::tradeno == upitem::dsno && zb_dsitem::pkno == upitem::dpkno)
            .leftJoin(goods::table, goods::goodno == upitem::goodno)
            .where(wanted);
    };
    return {.rows = gatherRows(session.store, true, lines(false), lines(true),
                               {upitem::ctmno, upitem::tradedate, upitem::upno, upitem::line_no})};
}

ReportKind sentList() {
    return {
        .caption = "期間客戶調出明細",
        .criteria = criteriaOf(upitem::tradedate, "調出期間 從", upitem::ctmno, upitem::goodno),
        .layout = "rpdaydsout",
        .run = sentLines,
    };
}

/// The goods that came to a customer's counter by a distribution's placement, with the counter that they left.
Report receivedLines(Session& session, const Criteria& criteria) {
    const Condition wanted = cabinet::dsno != QString() && criteria.between(cabitem::datadate) &&
                             criteria.chosen(cabitem::goodno) && criteria.chosen(cabitem::ctmno) &&
                             session.user.groups.admitting(cabinet::dtgno);
    const auto lines = [&](bool carried) {
        return from(liveOrTwin(cabitem::table, carried), cabitem::table.name)
            .select({cabitem::cabino, cabitem::datadate, cabitem::ctmno, cabitem::line_no, cabitem::goodno,
                     cabitem::tradeqty, cabinet::dsno, cabinet::stno, zb_dsitem::octmno, goods::goodname, goods::unit})
            .join(liveOrTwin(cabinet::table, carried), cabinet::cabino == cabitem::cabino, cabinet::table.name)
            .leftJoin(zb_dsitem::table, zb_dsitem::tradeno == cabinet::dsno && zb_dsitem::pkno == cabitem::dpkno)
            .leftJoin(goods::table, goods::goodno == cabitem::goodno)
            .where(wanted);
    };
    return {.rows = gatherRows(session.store, true, lines(false), lines(true),
                               {cabitem::ctmno, cabitem::datadate, cabitem::cabino, cabitem::line_no})};
}

ReportKind receivedList() {
    return {
        .caption = "期間客戶調入明細",
        .criteria =
            rows({{criteriaOf(cabitem::datadate, "調入期間 從", cabitem::ctmno, cabitem::goodno)}, {dataGroupBox()}}),
        .layout = "rpdaydsin",
        .run = receivedLines,
    };
}

/// The distributions' lines whose goods have not left their counter: no counter return of theirs stands.
Report unsentLines(Session& session, const Criteria& criteria) {
    const Condition wanted = zb_dsitem::upno == QString() && criteria.between(zb_dsitem::datadate) &&
                             criteria.chosen(zb_dsitem::goodno) && criteria.chosen(zb_dsitem::octmno);
    const Query lines = from(zb_dsitem::table)
                            .leftJoin(goods::table, goods::goodno == zb_dsitem::goodno)
                            .alsoSelect({goods::goodname, goods::unit})
                            .where(wanted);
    return {.rows = gatherRows(session.store, false, lines, lines,
                               {zb_dsitem::octmno, zb_dsitem::datadate, zb_dsitem::tradeno, zb_dsitem::line_no})};
}

ReportKind unsentList() {
    return {
        .caption = "客戶未調出明細表",
        .criteria = criteriaOf(zb_dsitem::datadate, "配貨期間 從", zb_dsitem::octmno, zb_dsitem::goodno),
        .layout = "rpdaydsout2",
        .run = unsentLines,
    };
}

} // namespace

void registerCounterDistributionLists(FormRegistry& forms) {
    forms.add("pdaydsout", sentList);
    forms.add("pdaydsin", receivedList);
    forms.add("pdaydsout2", unsentList);
}

} // namespace qnvex::salesdocs
