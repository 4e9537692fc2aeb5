// Invoices and allowances: a slip whose invoice stands, the invoices that allowances lower, and the returns that an
// allowance certifies.

#include "trade/holds/families.h"

#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "trade/document/refusals.h"

namespace qnvex::trade::holds {
namespace {

/// While its invoice stands, a slip stays as the invoice lists read it, which the paper invoice says too: the
/// customer, the tax type, the amounts and their taxable parts, the date, which the numbers of a book follow, and the
/// number. A voided invoice leaves the slip free.
QString invoicedSlipMisfit(const Row& draft, const Row& stored) {
    if (stored[outp::outmark] == 1)
        return {};
    QString why;
    if (draft[outp::ctmno].trimmed() != stored[outp::ctmno].trimmed())
        why = "客戶代號不可變更";
    else if (draft[outp::taxmark] != stored[outp::taxmark])
        why = "稅別不可變更";
    else if (std::ranges::any_of(std::array{outp::amount, outp::tax, outp::tamount, outp::taxamount, outp::taxamount0},
                                 [&](const Column<Decimal>& amount) { return draft[amount] != stored[amount]; }))
        why = "金額不可變更";
    else if (draft[outp::tradedate] != stored[outp::tradedate])
        why = "日期不可變更";
    else if (draft[outp::recpno].trimmed() != stored[outp::recpno].trimmed())
        why = "發票號碼不可變更";
    return why.isEmpty() ? why : why + ",請先作廢發票";
}

/// An allowance lowers its invoice as issued: the invoice keeps its customer, tax type, amounts and number, and stays
/// issued. Voiding it first is no way out, so the allowance is to be deleted first.
QString allowedInvoiceMisfit(const Row& draft, const Row& stored, Column<QString> number, Column<QString> customer,
                             Column<int> taxmark, std::initializer_list<Column<Decimal>> amounts, Column<int> voided) {
    if (draft[customer].trimmed() != stored[customer].trimmed())
        return "客戶代號不可變更";
    if (draft[taxmark] != stored[taxmark])
        return "稅別不可變更";
    if (std::ranges::any_of(amounts, [&](const Column<Decimal>& amount) { return draft[amount] != stored[amount]; }))
        return "金額不可變更";
    if (draft[number].trimmed() != stored[number].trimmed())
        return "發票號碼不可變更";
    if (draft[voided] == 1 && stored[voided] != 1)
        return "發票不可作廢";
    return {};
}

/// A return that an allowance certifies stays as it was allowed: it keeps its customer, its slip and its total.
QString certifiedReturnMisfit(const Row& draft, const Row& stored) {
    if (const QString why = partnerMisfit(outback::ctmno, "客戶代號", draft, stored); !why.isEmpty())
        return why;
    if (draft[outback::otradeno].trimmed() != stored[outback::otradeno].trimmed())
        return QString(refusals::unchangeable).arg("銷貨單號");
    if (draft[outback::tamount] != stored[outback::tamount])
        return "總計不可變更";
    return {};
}

} // namespace

/// The invoice lists read issued numbers off the slips: a slip that has one stays, voided or not.
void addInvoicedSlips(std::vector<Hold>& holds) {
    holds.push_back({.held = &outp::table,
                     .heldNumber = outp::tradeno,
                     .heldCaption = "銷貨單",
                     .holder = &outp::table,
                     .names = outp::tradeno,
                     .holderNumber = outp::recpno,
                     .holderCaption = "發票",
                     .only = outp::recpno != QString(),
                     .says = "此單據已開立%2 %3",
                     .misfit = [](Store&, const Row&, const Document& draft, const Document& stored) {
                         return invoicedSlipMisfit(draft.header, stored.header);
                     }});
}

/// The invoices that allowances lower, on their slips and in the register of those issued elsewhere. An allowance's
/// line names its invoice, and agrees with the slip that it was issued for and its tax type.
void addAllowances(std::vector<Hold>& holds) {
    const Fit fit{.header = {{obritem::tradeno.name, outp::tradeno.name}, {obritem::taxmark.name, outp::taxmark.name}}};
    // The invoice's table, and the others where the same number counts as on file: a slip carried forward keeps its
    // invoice.
    const auto allowed = [&](const TableDef& held, const Column<QString>& number, decltype(Hold::misfit) misfit,
                             std::vector<Column<QString>> elsewhere, const TableDef* carried) {
        holds.push_back({.held = &held,
                         .heldNumber = number,
                         .heldCaption = "發票",
                         .holder = &obritem::table,
                         .names = obritem::recpno,
                         .holderNumber = obritem::billno,
                         .holderCaption = "折讓單",
                         .how = "折讓",
                         .only = obritem::recpno != QString(),
                         .misfit = std::move(misfit),
                         .alsoOnFile = std::move(elsewhere),
                         .carriedForward = carried,
                         .keepsIssued = true,
                         .fits = fit});
    };
    allowed(
        outp::table, outp::recpno,
        [](Store&, const Row&, const Document& draft, const Document& stored) {
            return allowedInvoiceMisfit(draft.header, stored.header, outp::recpno, outp::ctmno, outp::taxmark,
                                        {outp::amount, outp::tax, outp::tamount}, outp::outmark);
        },
        {outrecp::recpno}, &houtp::table);
    allowed(
        outrecp::table, outrecp::recpno,
        [](Store&, const Row&, const Document& draft, const Document& stored) {
            return allowedInvoiceMisfit(draft.header, stored.header, outrecp::recpno, outrecp::ctmno, outrecp::taxmark,
                                        {outrecp::amount, outrecp::tax, outrecp::tamount}, outrecp::outmark);
        },
        {outp::recpno, houtp::recpno}, nullptr);
}

/// The return that an allowance's line certifies, live or carried forward before the allowance was made. The line
/// against it lowers the invoice that the return's slip was issued.
void addCertifiedReturns(std::vector<Hold>& holds) {
    holds.push_back(
        {.held = &outback::table,
         .heldNumber = outback::tradeno,
         .heldCaption = "退貨單",
         .holder = &obritem::table,
         .names = obritem::otradeno,
         .holderNumber = obritem::billno,
         .holderCaption = "折讓單",
         .how = "折讓",
         .only = obritem::otradeno != QString(),
         .misfit = [](Store&, const Row&, const Document& draft,
                      const Document& stored) { return certifiedReturnMisfit(draft.header, stored.header); },
         .carriedForward = &houtback::table,
         .fits = Fit{.header = {{obritem::tradeno.name, outback::otradeno.name}}}});
}

} // namespace qnvex::trade::holds
