// The sales slips of a period that have no invoice number yet: what the invoice run has still to issue.

#include "core/output/gathering.h"
#include "framework/forms.h"
#include "invoices/period_list/period_list.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"

namespace qnvex::invoices {
namespace {

// Reads the live slips only, and all at once: the rows are finished here and handed over whole,
// not streamed as in the list of invoiced slips.
Report uninvoicedSlips(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.between(outp::tradedate) && criteria.range(outp::ctmno) &&
                             criteria.range(outp::tradeno) && criteria.range(outp::salesno) && outp::recpno == "" &&
                             openingsLeftOut(outp::hmark) && criteria.listed(outp::ctmno) &&
                             session.user.groups.admitting(outp::dtgno);
    // The left join keeps a slip whose customer is not on file; it then has only its own business
    // number to show.
    const Query query = from(outp::table)
                            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                            .alsoSelect({ctm::ctmname, {customerTaxId, ctm::idno}})
                            .where(wanted)
                            .orderBy({outp::tradedate, outp::tradeno});
    // `idno` and `customerTaxId` are asked for by name because the loop below needs both on each
    // row, whatever else the query is narrowed to.
    WorkTable slips = session.store.fetch(criteria.narrowed(query, {outp::tradeno, outp::idno, customerTaxId}));
    // The number to be shown is put into `idno` itself, so that the layout has one column to
    // print. It is cut to that column's width, since the customer's number comes from a column
    // with a width of its own.
    for (Row& slip : slips)
        slip.set(outp::idno, buyersTaxId(slip).left(outp::idno.width));
    return {.rows = std::move(slips),
            .variables = {{"dBdate", criteria[outp::tradedate]}, {"dEdate", criteria.end(outp::tradedate)}}};
}

ReportKind uninvoicedList() {
    // Left empty at first, so that slips without a salesperson are not passed over before one is
    // typed.
    Range salespeople = range(outp::salesno, "業務代號 從", refer::salesperson);
    salespeople.from = std::move(salespeople.from).initially(QString());
    return {
        .caption = "銷貨未開發票明細表",
        .criteria = rows({
            {range(outp::tradedate, "查詢期間 從")},
            {masterdata::customerRange(outp::ctmno)},
            {range(outp::tradeno, "銷貨單號 從", {outp::tradeno, "seekoutp"})},
            {salespeople},
            {masterdata::customerList(outp::ctmno)},
            {dataGroupBox()},
        }),
        .layout = "rprecp2",
        .run = uninvoicedSlips,
    };
}

} // namespace

void registerUninvoicedList(FormRegistry& forms) {
    forms.add("precp2", uninvoicedList);
}

} // namespace qnvex::invoices
