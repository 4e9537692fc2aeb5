// The invoices given to sales slips over a period, in invoice-number order.

#include "invoices/period_list/period_list.h"

#include "core/output/gathering.h"
#include "core/settings/operation.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

namespace qnvex::invoices {
namespace {

// A box on the criteria form: ticked, it keeps slips whose `outmark` is 1 off the list.
constexpr auto leavesOutVoided = logicalColumn("novoid");

/// The slips come a part at a time as the pages are laid out, by a range of invoice numbers through their index: the
/// other ranges are tested on the slips.
Report invoicedSlips(Session& session, const Criteria& criteria) {
    // The test for a non-empty `recpno` stands beside its range, so that a slip without an invoice
    // stays out even when the range is left open.
    Condition wanted = criteria.between(outp::tradedate, unindexed(outp::tradedate)) &&
                       criteria.range(outp::ctmno, unindexed(outp::ctmno)) &&
                       criteria.range(outp::tradeno, unindexed(outp::tradeno)) && criteria.range(outp::recpno) &&
                       criteria.range(outp::salesno, unindexed(outp::salesno)) && outp::recpno != "" &&
                       criteria.listed(outp::ctmno, unindexed(outp::ctmno)) &&
                       session.user.groups.admitting(outp::dtgno);
    // This has to be added before `slipsOf` is called below, because the lambda holds `wanted` by
    // reference and builds each query from it as it then stands.
    if (criteria[leavesOutVoided])
        wanted &= outp::outmark != 1;
    // One query serves both the live and the archived slips. Either table is read under the name
    // "outp", so the same conditions and columns fit both. The left join keeps a slip whose
    // customer is no longer on file. `untaxed` is read as zero to give `separateTax` a column to
    // fill, and it stays zero on a slip that is not tax-included.
    const auto slipsOf = [&](Filed filed) {
        const Query query = from(filedIn(outp::table, filed), "outp")
                                .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                                .alsoSelect({ctm::ctmname, {customerTaxId, ctm::idno}, {untaxed, Term(Decimal())}})
                                .where(wanted && openingsLeftOut(outp::hmark));
        return query;
    };
    // Worked out once, before the stream is made, so that every part of the list treats the tax
    // alike.
    const bool backsOutTax = backsOutTaxOf(session, criteria);
    const Decimals decimals = session.decimals();
    // Archived slips follow live ones of the same number.
    const std::shared_ptr<RowStream> slips =
        streamRows(session.store, criteria, slipsOf(Filed::live), slipsOf(Filed::carriedForward), {outp::recpno},
                   {outp::taxmark, outp::tax, outp::tamount, outp::taxamount, outp::taxamount0, untaxed}, {},
                   [backsOutTax, places = decimals.amount](WorkTable& part) {
                       // Runs as parts are read, which can be after `invoicedSlips` has returned,
                       // so the lambda holds its own copies of the flag and the decimals and no
                       // reference to the locals.
                       for (Row& slip : part)
                           separateTax(slip, backsOutTax, places);
                   });
    // The criteria as the run read them, for a site's own layout.
    return {.variables = {{"cQtydec", decimals.quantity},
                          {"cPridec", decimals.price},
                          {"cAmodec", decimals.amount},
                          {"dBdate", criteria[outp::tradedate]},
                          {"dEdate", criteria.end(outp::tradedate)},
                          {"cBctmno", criteria[outp::ctmno]},
                          {"cEctmno", criteria.end(outp::ctmno)},
                          {"cBtradeno", criteria[outp::tradeno]},
                          {"cEtradeno", criteria.end(outp::tradeno)},
                          {"cBrecpno", criteria[outp::recpno]},
                          {"cErecpno", criteria.end(outp::recpno)},
                          {"cBsalesno", criteria[outp::salesno]},
                          {"cEsalesno", criteria.end(outp::salesno)},
                          {"cCtmlist", criteria.entries().value(codeList(outp::ctmno).name)},
                          {"lHistory", criteria.historyTicked()},
                          {"lNovoid", bool(criteria[leavesOutVoided])},
                          {"lTaxback", backsOutTax}},
            .stream = slips};
}

// The first salesperson starts out empty, so that slips that name no salesperson are listed until
// one is typed.
ReportKind periodList() {
    Range salespeople = range(outp::salesno, "業務代號 從", refer::salesperson);
    salespeople.from = std::move(salespeople.from).initially(QString());
    return {
        .caption = "發票期間明細表",
        .criteria = rows({
            {range(outp::tradedate, "查詢期間 從")},
            {masterdata::customerRange(outp::ctmno)},
            {range(outp::tradeno, "銷貨單號 從", {outp::tradeno, "seekoutp"})},
            {range(outp::recpno, "發票號碼 從")},
            {salespeople},
            {masterdata::customerList(outp::ctmno)},
            {beside({historyBox("參考歷史銷貨"), check(leavesOutVoided, "排除發票作廢"), taxBackingBox()})},
            {dataGroupBox()},
        }),
        .layout = "rprecp",
        .run = invoicedSlips,
    };
}

} // namespace

// The row must have been read with the `customerTaxId` column. The result is not cut to the width
// of the slip's `idno`; a caller that stores it there does that.
QString buyersTaxId(const Row& slip) {
    const QString own = slip[outp::idno];
    return own.isEmpty() ? slip.value(customerTaxId.name).toText() : own;
}

Field taxBackingBox() {
    return check(taxBackedOut, "二聯反算稅金").shownIf([](Entry& at) {
        return at.session.settings[setting::taxByGoods];
    });
}

// The setting is tested as well as the box, so a tick has no effect where `taxBackingBox` is not
// shown.
bool backsOutTaxOf(Session& session, const Criteria& criteria) {
    return criteria[taxBackedOut] && session.settings[setting::taxByGoods];
}

// Slips of other tax types keep their stored tax and their `untaxed` as read. With a total of
// 1150, a taxable amount of 1050 and a zero-rated part of 210, `untaxed` becomes 100 and the tax
// is the one contained in 840.
void separateTax(Row& slip, bool backsOutTax, int decimals) {
    if (trade::taxTypeOf(slip) != trade::TaxType::included)
        return;
    slip.set(untaxed, slip[outp::tamount] - slip[outp::taxamount]);
    if (backsOutTax)
        slip.set(outp::tax, trade::containedTax(slip[outp::taxamount] - slip[outp::taxamount0], decimals));
}

// Unlike `separateTax` with its flag, this replaces the stored tax of a tax-included slip whatever
// the user ticked.
void separateContainedTax(Session& session, Row& slip, int decimals) {
    if (trade::taxTypeOf(slip) != trade::TaxType::included)
        return;
    // True is passed outright: the box on the form is not asked.
    if (session.settings[setting::taxByGoods])
        return separateTax(slip, true, decimals);
    // The whole total counts as taxed here, so `untaxed` is cleared to agree with the tax.
    slip.set(untaxed, Decimal()).set(outp::tax, trade::containedTax(slip[outp::tamount], decimals));
}

void registerPeriodList(FormRegistry& forms) {
    forms.add("precp", periodList);
}

} // namespace qnvex::invoices
