// The duplicate invoices of a period, each with the lines of its slip, and the tax within its total worked out.

#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "invoices/period_list/period_list.h"
#include "masterdata/partners/boxes.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::invoices {
namespace {

constexpr auto leavesOutVoided = logicalColumn("novoid");
/// 1 on the first row of each invoice, which the counts of invoices add up.
constexpr auto firstOfInvoice = integerColumn("nfirst");

// One condition is built from the criteria and put to both the live slips and those carried
// forward through slipsOf. The gathered rows are then completed in place, row by row, before they
// go to the layout. Each row is one slip line that repeats the figures of its slip, so a slip of
// three lines shows its total three times.
Report duplicateInvoices(Session& session, const Criteria& criteria) {
    // Keeps numbered slips whose tax mark is 2, within the data groups that the user may see.
    Condition wanted = criteria.between(outp::tradedate) && criteria.range(outp::ctmno) &&
                       criteria.range(outp::recpno) && outp::recpno != "" && outp::taxmark == 2 &&
                       session.user.groups.admitting(outp::dtgno);
    if (criteria[leavesOutVoided])
        wanted &= outp::outmark != 1;
    // Each slip with its lines, live or carried forward; a slip without lines is one row.
    const auto slipsOf = [&](Filed filed) {
        // Slips and lines come from the same filing, so a slip carried forward meets its own
        // lines. The aliases give both filings the names that the columns and conditions use.
        return from(filedIn(outp::table, filed), "outp")
            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
            .leftJoin(filedIn(opitem::table, filed), opitem::tradeno == outp::tradeno, "opitem")
            .select({outp::tradeno,
                     outp::recpno,
                     outp::tradedate,
                     outp::ctmno,
                     ctm::ctmname,
                     outp::idno,
                     {customerTaxId, ctm::idno},
                     outp::taxmark,
                     outp::tax,
                     outp::tamount,
                     outp::taxamount,
                     outp::taxamount0,
                     outp::outmark,
                     opitem::line_no,
                     opitem::goodno,
                     opitem::tradeqty,
                     opitem::unit,
                     opitem::saleprice,
                     opitem::gamount})
            .where(wanted && openingsLeftOut(outp::hmark));
    };
    // The order puts the rows of one slip next to each other, which the test for the first row
    // below depends on. The two added columns are not in the query and must exist before the loop
    // fills them.
    WorkTable rows = gatherRows(session.store, criteria, slipsOf, {outp::recpno, outp::tradeno, opitem::line_no})
                         .widened({untaxed, firstOfInvoice});
    const int decimals = session.decimals().amount;
    for (int at = 0; at < rows.size(); ++at) {
        Row& row = rows[at];
        separateContainedTax(session, row, decimals);
        // The line's amount as the slip adds it up; the till keeps none on its lines.
        row.set(opitem::gamount, trade::lineAmount(row, decimals));
        // The row holds both the slip's own tax id and, as customerTaxId, the customer's. The
        // result replaces the slip's, cut to the width of the column.
        row.set(outp::idno, buyersTaxId(row).left(outp::idno.width));
        // The first row has none before it to compare with, so it is tested first. Two lines of
        // slip A followed by one of slip B give 1, 0, 1, even where both bear the same invoice
        // number.
        const bool first = at == 0 || rows[at - 1][outp::tradeno] != row[outp::tradeno] ||
                           rows[at - 1][outp::recpno] != row[outp::recpno];
        row.set(firstOfInvoice, first ? 1 : 0);
    }
    return {.rows = std::move(rows),
            .variables = {{"dBdate", criteria[outp::tradedate]},
                          {"dEdate", criteria.end(outp::tradedate)},
                          {"cBctmno", criteria[outp::ctmno]},
                          {"cEctmno", criteria.end(outp::ctmno)},
                          {"cBrecpno", criteria[outp::recpno]},
                          {"cErecpno", criteria.end(outp::recpno)},
                          {"lHistory", criteria.historyTicked()},
                          {"lNovoid", bool(criteria[leavesOutVoided])}}};
}

// The criteria are bound to the run by column: one added here changes nothing until
// duplicateInvoices reads it.
ReportKind duplicateList() {
    return {
        .caption = "二聯發票明細報表",
        .criteria = rows({
            {range(outp::tradedate, "查詢期間 從")},
            {masterdata::customerRange(outp::ctmno)},
            {range(outp::recpno, "發票號碼 從")},
            {beside({historyBox("參考歷史銷貨"), check(leavesOutVoided, "排除發票作廢")})},
            {dataGroupBox()},
        }),
        .layout = "rprecplista",
        .run = duplicateInvoices,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

// Hands over the function itself, not a finished ReportKind.
void registerDuplicateList(FormRegistry& forms) {
    forms.add("precplista", duplicateList);
}

} // namespace qnvex::invoices
