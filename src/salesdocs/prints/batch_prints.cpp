// 銷貨單整批列印表: the sales slips of a period, of a range of numbers and of customers, printed one after another,
// each a document of its own pages.

#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/prints/prints.h"
#include "salesdocs/refusals.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::salesdocs {
namespace {

/// What each line takes of its slip, under names of its own where the line has the same.
constexpr auto slipAmount = numberColumn("slipamount", 14, 4);
constexpr auto slipTax = numberColumn("sliptax", 14, 4);
constexpr auto slipTotal = numberColumn("sliptotal", 14, 4);

Report batchOfSlips(Session& session, const Criteria& criteria) {
    // A line whose slip is missing is no slip to print, nor is an opening that the carry-forward wrote.
    const Condition wanted = criteria.between(outp::tradedate) && criteria.range(outp::tradeno) &&
                             criteria.chosen(outp::ctmno) && session.user.groups.admitting(opitem::dtgno) &&
                             openingsLeftOut(outp::hmark);
    // Carried forward with history ticked, under the live tables' names, among the live ones in the same order.
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(opitem::table, filed), opitem::table.name)
            .join(filedIn(outp::table, filed), outp::tradeno == opitem::tradeno, outp::table.name)
            .alsoSelect({outp::taxmark,
                         outp::addresss,
                         outp::recpno,
                         outp::salesno,
                         outp::remark,
                         {slipAmount, outp::amount},
                         {slipTax, outp::tax},
                         {slipTotal, outp::tamount}})
            .where(wanted);
    };
    // Read a part at a time as the pages reach them: a year's slips show their first at once.
    return {.stream = streamRows(session.store, criteria, linesOf(Filed::live), linesOf(Filed::carriedForward),
                                 {outp::tradedate, outp::tradeno, opitem::line_no, opitem::pkno}, {}, {}, {})};
}

ReportKind batchReport() {
    return {
        .caption = "銷貨單整批列印表",
        .criteria = rows({
            {range(outp::tradedate, "銷貨日期 從", Prefill::today)},
            {range(key(outp::tradeno, "銷貨單號 從", {outp::tradeno, "seekoutp"}).acceptsUnknown(), Prefill::nothing)},
            {masterdata::customerRange(outp::ctmno)},
            {masterdata::customerList(outp::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpdayoutp",
        .run = batchOfSlips,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerBatchSlipPrint(FormRegistry& forms) {
    forms.add("pdayoutp", batchReport);
}

} // namespace qnvex::salesdocs
