// The period's placements at customers' counters and the period's returns from them, line by line, live and carried
// forward alike: a counter's documents read the same before and after a carry-forward.

#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/catalogue.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"

namespace qnvex::salesdocs {
namespace {

/// The lines that `wanted` admits, each with the columns `fromHeader` of its header and its goods' name and unit.
Query periodLines(const TableDef& lines, const TableDef& header, const Condition& ofHeader, const Condition& ofGoods,
                  const std::vector<Selected>& fromHeader, const Condition& wanted, bool carried) {
    // The live table or its twin is read under the live table's name, so conditions written once
    // with the live columns fit both. One `carried` chooses lines and header together: a live line
    // meets only live headers, a carried one only carried headers. The left joins keep a line
    // whose goods are not on file, with name and unit blank.
    return from(liveOrTwin(lines, carried), lines.name)
        .leftJoin(liveOrTwin(header, carried), ofHeader, header.name)
        .leftJoin(goods::table, ofGoods)
        .alsoSelect(fromHeader)
        .alsoSelect({goods::goodname, goods::unit})
        .where(wanted);
}

// Builds one condition, puts it to the live and to the carried placements, and gathers both
// results into one list.
Report placedLines(Session& session, const Criteria& criteria) {
    // The data group is tested against the user's own groups, not against the criteria. Its column
    // `dtgno` belongs to the header, so this condition works only in a query that joins `cabinet`.
    const Condition wanted = criteria.between(cabitem::datadate) && criteria.chosen(cabitem::goodno) &&
                             criteria.chosen(cabitem::ctmno) && session.user.groups.admitting(cabinet::dtgno);
    const auto lines = [&](bool carried) {
        return periodLines(cabitem::table, cabinet::table, cabinet::cabino == cabitem::cabino,
                           goods::goodno == cabitem::goodno, {cabinet::stno}, wanted, carried);
    };
    // The order is given for the gathered rows as a whole, so that a customer's live and carried
    // lines mix by date, then by document and line number.
    return {.rows = gatherRows(session.store, true, lines(false), lines(true),
                               {cabitem::ctmno, cabitem::datadate, cabitem::cabino, cabitem::line_no})};
}

// The boxes are keyed by the very columns that `placedLines` asks the criteria for; a box put on
// another column must be changed there too.
ReportKind placementList() {
    return {
        .caption = "寄售上櫃明細報表",
        .criteria = rows({
            {range(cabitem::datadate, "上櫃期間 從")},
            {masterdata::customerRange(cabitem::ctmno)},
            {masterdata::goodsRange(cabitem::goodno)},
            {masterdata::customerList(cabitem::ctmno)},
            {masterdata::goodsList(cabitem::goodno)},
            {dataGroupBox()},
        }),
        .layout = "rpdaycb",
        .run = placedLines,
    };
}

Report returnedLines(Session& session, const Criteria& criteria) {
    // Returns are narrowed by period, goods and customer alone, which are the boxes that
    // `returnList` offers.
    const Condition wanted =
        criteria.between(upitem::tradedate) && criteria.chosen(upitem::goodno) && criteria.chosen(upitem::ctmno);
    // The warehouse is the return's: its lines keep a column of the name that nothing fills.
    const auto lines = [&](bool carried) {
        // `periodLines` would keep the lines' own columns, the unfilled `stno` among them, beside
        // the header's. Here each column is named instead, so `stno` can only be the header's, and
        // a column that the layout newly needs must be added to this list. A line without its
        // header still shows, with warehouse and `cabino` blank.
        return from(liveOrTwin(upitem::table, carried), upitem::table.name)
            .select({upitem::upno, upitem::tradedate, upitem::ctmno, upitem::line_no, upitem::goodno, upitem::tradeqty,
                     upitem::saleprice, upitem::lotno, upob::stno, upob::cabino, goods::goodname, goods::unit})
            .leftJoin(liveOrTwin(upob::table, carried), upob::upno == upitem::upno, upob::table.name)
            .leftJoin(goods::table, goods::goodno == upitem::goodno)
            .where(wanted);
    };
    return {.rows = gatherRows(session.store, true, lines(false), lines(true),
                               {upitem::ctmno, upitem::tradedate, upitem::upno, upitem::line_no})};
}

ReportKind returnList() {
    return {
        .caption = "寄櫃退貨明細報表",
        .criteria = rows({
            {range(upitem::tradedate, "退貨期間 從")},
            {masterdata::customerRange(upitem::ctmno)},
            {masterdata::goodsRange(upitem::goodno)},
            {masterdata::customerList(upitem::ctmno)},
            {masterdata::goodsList(upitem::goodno)},
        }),
        .layout = "rpdayub",
        .run = returnedLines,
    };
}

} // namespace

void registerCounterPeriodLists(FormRegistry& forms) {
    forms.add("pdaycb", placementList);
    forms.add("pdayub", returnList);
}

} // namespace qnvex::salesdocs
