// The lending lists by lot: what was lent of each lot, what came back into it, and what of it is still out.

#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/goods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lot_reports/lot_reports.h"
#include "stockdocs/shared/criteria.h"
#include "trade/lending/lent_lines.h"

namespace qnvex::stockdocs {
namespace {

/// Which lending lines a report takes: 1 those closed, 2 those still open, 3 every one.
constexpr auto lineState = integerColumn("lstate");

// Turns the chosen option into a condition on the line's closing mark. Option 3, like any value
// other than 1 or 2, gives an empty condition, which leaves the other criteria to decide alone.
Condition ofLineState(const Criteria& criteria) {
    switch (criteria[lineState]) {
    case 1:
        return britem::closemark == "Y";
    case 2:
        return britem::closemark != "Y";
    default:
        return {};
    }
}

// Hands the layout the two dates as they were entered, under the names it prints them by. `date`
// must be the column that the report's own range was built on: `retbor::pretdate` for the returns,
// `borrow::tradedate` for the other two.
std::map<QString, Value> periodOf(const Criteria& criteria, const ColumnDef& date) {
    return {{"ldBdate", criteria.entries().value(date.name)},
            {"ldEdate", criteria.entries().value(rangeEnd(date).name)}};
}

// Shared by the lent and the outstanding lists. The left join keeps a line whose header is not
// found, and the order puts the lines of one lot together, by date and then by document number.
Query lendingLines(const Condition& wanted) {
    return from(britem::table)
        .leftJoin(borrow::table, borrow::tradeno == britem::tradeno)
        .alsoSelect({borrow::tkindno})
        .where(wanted)
        .orderBy({britem::goodno, britem::lotno, britem::tradedate, britem::tradeno});
}

Report lentLots(Session& session, const Criteria& criteria) {
    // The period is entered under the header's date column but tested on the line's own date, so
    // the condition does not rest on the joined header.
    const Condition wanted = criteria.between(borrow::tradedate, britem::tradedate) &&
                             chosenGoods(criteria, britem::goodno) && criteria.chosen(britem::ctmno) &&
                             criteria.contains(britem::lotno) && ofLineState(criteria);
    return {.rows = session.store.fetch(criteria.narrowed(lendingLines(wanted), {})),
            .variables = periodOf(criteria, borrow::tradedate)};
}

ReportKind lentLotsReport() {
    return {
        .caption = "批號借貨明細報表",
        .criteria = rows({
            {range(borrow::tradedate, "借貨期間 從", Prefill::thisMonth)},
            {goodsRange()},
            {masterdata::customerRange(britem::ctmno)},
            {field(britem::lotno, "批號包含")},
            {options(lineState, "資料型態", {"已結案", "未結案", "全 部"}).initially(3)},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(britem::ctmno)},
        }),
        .layout = "rpdaybl",
        .run = lentLots,
    };
}

// Lists the lines that came back, then replaces two of their quantities with those of the lent
// line each belongs to. The rows are therefore fetched whole and altered before they are handed
// on.
Report returnedLots(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(retbor::pretdate, retitem::pretdate) &&
                             chosenGoods(criteria, retitem::goodno) && criteria.chosen(retitem::ctmno) &&
                             criteria.contains(retitem::lotno);
    // `otradeno` has to come along from the return's header, as it leads from a returned line to
    // the document that lent it.
    WorkTable rows =
        session.store.fetch(from(retitem::table)
                                .leftJoin(retbor::table, retbor::tradeno == retitem::tradeno)
                                .alsoSelect({retbor::otradeno, retbor::stno})
                                .where(wanted)
                                .orderBy({retitem::goodno, retitem::lotno, retitem::pretdate, retitem::tradeno}));
    // Beside the lent line as it stands now.
    for (Row& line : rows) {
        // Looked up once for each returned line. Two returns against one lent line show the same
        // figures: with 10 lent and 5 still out, both rows show 10 and 5, so these columns are not
        // to be summed.
        const trade::LentLine lent = trade::lentOrNothing(session.store, line[retbor::otradeno], line[retitem::bpkno]);
        // Changes the fetched rows alone. In this report `tradeqty` means what was lent and
        // `retqty` what is still out, and the layout has to read them so.
        line.set(retitem::tradeqty, lent.lent).set(retitem::retqty, lent.outstanding);
    }
    return {.rows = std::move(rows), .variables = periodOf(criteria, retbor::pretdate)};
}

ReportKind returnedLotsReport() {
    return {
        .caption = "批號還貨明細報表",
        .criteria = rows({
            {range(retbor::pretdate, "還貨期間 從", Prefill::thisMonth)},
            {goodsRange()},
            {masterdata::customerRange(retitem::ctmno)},
            {field(retitem::lotno, "批號包含")},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(retitem::ctmno)},
        }),
        .layout = "rpretdayl",
        .run = returnedLots,
    };
}

// Goes by the quantities and not by the closing mark: of three lines that lent 10, those with 4
// and 12 returned are listed and the one with 10 is not.
Report outstandingLots(Session& session, const Criteria& criteria) {
    // A line returned beyond what was lent is listed too, as the excess has to be settled.
    const Condition wanted = criteria.between(borrow::tradedate, britem::tradedate) &&
                             chosenGoods(criteria, britem::goodno) && criteria.chosen(britem::ctmno) &&
                             criteria.contains(britem::lotno) && comparison(britem::tradeqty, "<>", britem::retqty);
    return {.rows = session.store.fetch(criteria.narrowed(lendingLines(wanted), {})),
            .variables = periodOf(criteria, borrow::tradedate)};
}

// The period has no prefill here, while the other two lending reports open on the current month.
ReportKind outstandingLotsReport() {
    return {
        .caption = "批號借貨未還明細",
        .criteria = rows({
            {range(borrow::tradedate, "借貨期間 從")},
            {goodsRange()},
            {masterdata::customerRange(britem::ctmno)},
            {field(britem::lotno, "批號包含")},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(britem::ctmno)},
        }),
        .layout = "rpbordayl",
        .run = outstandingLots,
    };
}

} // namespace

void registerLotLendingReports(FormRegistry& forms) {
    forms.add("pdaybl", lentLotsReport);
    forms.add("pretdayl", returnedLotsReport);
    forms.add("pbordayl", outstandingLotsReport);
}

} // namespace qnvex::stockdocs
