// Selling: the slips, the returns, the orders and the quotations of customers.

#include "core/numbering/numbering.h"
#include "core/settings/system.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/commission.h"
#include "trade/amounts/totals.h"
#include "trade/document/kinds/common.h"
#include "trade/document/stamp.h"
#include "trade/invoices/invoices.h"
#include "trade/posting/policies.h"
#include "trade/posting/stock_checks.h"

namespace qnvex::trade::kinds {
namespace {

/// A number typed on a slip is one that nothing else holds; the one it keeps is its own.
void refuseTakenInvoiceNumber(Session& session, const Document& slip, const Document* stored) {
    // A new slip has its number checked, and so has a stored one whose `recpno` changed. Both
    // sides are trimmed, so "AB1 " saved over "AB1" counts as the same number and is not checked
    // against the others.
    if (!stored || slip.header[outp::recpno].trimmed() != stored->header[outp::recpno].trimmed())
        invoices::refuseNumberOfAnother(session.store, slip.header);
}

/// A slip's commission shared as the customer's agreement stands inside the transaction.
auto completeSale(AmountDecimals decimals) {
    // `decimals` is captured by value, because the returned callable is kept in the kind long
    // after this call ends. The number of places is worked out when the callable runs, from the
    // session and that slip's header. A new slip passes null for the stored header.
    return [decimals](Session& session, Document& slip, const Document* stored) {
        shareCommission(session.store, slip.header, stored ? &stored->header : nullptr,
                        amountDecimals(session, decimals, slip.header));
    };
}

} // namespace

// Builds the kind afresh on each call and returns it by value, so simpleSalesSlip() and
// cashierSlip() alter a copy of their own. What is set here reaches both of them unless they
// override it, so a change to this kind has to be checked against those two.
DocumentKind salesSlip() {
    DocumentKind kind{.caption = "客戶銷貨資料管理系統",
                      .documentName = "銷貨單",
                      .table = &outp::table,
                      .number = outp::tradeno,
                      .date = outp::tradedate,
                      .partner = customerIn(outp::ctmno),
                      .numbering = Numbered::salesSlip,
                      .foreign = settledBy({outp::paydate, outp::prepay}),
                      .keepsBalance = true,
                      .projectFollowsNumber = &setting::salesProjectFollowsNumber,
                      .lines = {.table = &opitem::table,
                                .keeps =
                                    [](const Row& line) {
                                        // The quantity that decides is `btradeqty` on a deduction
                                        // line and `tradeqty` on the others. With `tradeqty` 0 and
                                        // `btradeqty` 3, a deduction line that names goods is
                                        // kept, while an ordinary line is dropped.
                                        return hasGoods(line) &&
                                               !line[isDeduction(line) ? opitem::btradeqty : opitem::tradeqty].isZero();
                                    },
                                .copied = {outp::tradedate, outp::ctmno, outp::curtype, outp::exrate, outp::erpuser,
                                           outp::dtgno, outp::recpno},
                                .identity = {opitem::pkno},
                                .lastId = outp::imaxno,
                                .renumbered = true,
                                .posting = policies::sale()},
                      .extraLines = {.table = &opitembl::table,
                                     .copied = {outp::tradedate, outp::ctmno},
                                     .lastId = outp::imaxno2,
                                     .renumbered = true,
                                     .posting = policies::saleAccessory()},
                      .decimals = AmountDecimals::ofCurrency,
                      .logging = Logging::withNumbering,
                      .points = PointsMove::sale,
                      .stamp = stampSlip,
                      .totals = totalsWithHomeCurrency,
                      .complete = completeSale(AmountDecimals::ofCurrency),
                      .refuses = refuseTakenInvoiceNumber};
    // The accessory lots are among the levels because this kind has a second line table, posted by
    // policies::saleAccessory().
    setShortageChecks(kind, {StockLevel::warehouse, StockLevel::lot, StockLevel::accessoryLot});
    keepConsignmentSlips(kind);
    return kind;
}

// Starts from the full slip and replaces what differs. It still writes to the same tables, so a
// slip of either layout is a row of `outp`.
DocumentKind simpleSalesSlip() {
    DocumentKind kind = simplified(salesSlip(), Posted::orderSubQuantity);
    kind.numbering = Numbered::salesSlipVariant;
    kind.decimals = AmountDecimals::ofTotals;
    kind.totals = plainTotals;
    // `complete` has to be built again: the callable from salesSlip() holds its own copy of
    // `ofCurrency`, and setting `kind.decimals` alone would leave the commission rounded by the
    // old rule.
    kind.complete = completeSale(kind.decimals);
    setShortageChecks(kind, {StockLevel::warehouse});
    keepConsignmentSlips(kind);
    return kind;
}

DocumentKind cashierSlip() {
    DocumentKind kind = simpleSalesSlip();
    kind.caption = "前台收銀管理系統";
    // The mark is added with `|=`, so whatever the simpler slip already leaves out stays left out.
    // The dereference relies on salesSlip() having set a posting policy.
    kind.lines.posting->leftOut |= Posted::orderLine;
    kind.logging = Logging::standard;
    // Empties the whole field, so a check that simpleSalesSlip() puts in `checks` does not reach
    // this kind. It has to come after that call.
    kind.checks = {};
    return kind;
}

// Unlike the sales slip, it names no `complete` step, so no commission is shared through this
// kind, and no `lastNumber`, so line numbers continue from the highest one on the lines
// themselves.
DocumentKind salesReturn() {
    return {.caption = "客戶銷貨退貨資料管理系統",
            .documentName = "退貨單",
            .table = &outback::table,
            .number = outback::tradeno,
            .date = outback::tradedate,
            .partner = customerIn(outback::ctmno),
            // A return is kept as it was typed, even one of nobody and nothing.
            .savesEmpty = true,
            .numbering = Numbered::salesReturn,
            .foreign = settledBy({outback::paymark, outback::paydate}),
            .projectFollowsNumber = &setting::salesReturnProjectFollowsNumber,
            .lines = {.table = &obitem::table,
                      .copied = {outback::tradedate, outback::ctmno, outback::curtype, outback::exrate,
                                 outback::erpuser, outback::dtgno},
                      .identity = {obitem::pkno},
                      .lastId = outback::imaxno,
                      .posting = policies::salesReturn()},
            .decimals = AmountDecimals::ofTotals,
            .points = PointsMove::salesReturn,
            .stamp = stampReturn,
            .prepare = markUnsettled,
            .totals = totalsWithLevy};
}

// Fewer overrides are needed than for the simple slip: salesReturn() already uses `ofTotals`, and
// there is no `complete` callable holding decimals of its own.
DocumentKind simpleSalesReturn() {
    DocumentKind kind = simplified(salesReturn());
    kind.numbering = Numbered::salesReturnVariant;
    kind.totals = plainTotals;
    return kind;
}

// Lines are matched to their stored rows by goods and due date when the row id does not match. If
// a line with `shipqty` 4 is deleted and typed again with the same goods and date, carryOver()
// still gives it the 4; without a match the foreign columns would be blanked. `lastNumber` keeps
// the highest line number ever given, so the number of a deleted last line is not given to the
// next one.
DocumentKind customerOrder() {
    return {.caption = "客戶訂單管理系統",
            .documentName = "訂單",
            .table = &salc::table,
            .number = salc::salcno,
            .date = salc::datadate,
            .partner = customerIn(salc::ctmno),
            .numbering = Numbered::order,
            // The distribution that an order was made from is written by that conversion alone.
            .foreign = {{salc::moneypay, salc::unpay, salc::clspremark, salc::clsmark, salc::pomaxno, salc::dono}},
            .lines = {.table = &sitem::table,
                      .keeps = hasGoods,
                      .copied = {salc::datadate, salc::ctmno, salc::curtype, salc::exrate, salc::dtgno, salc::erpuser},
                      .foreign = {{sitem::shipqty, sitem::sshipqty, sitem::poqty}},
                      .identity = {sitem::goodno, sitem::shipdate},
                      .lastNumber = salc::imaxno,
                      .posting = policies::customerOrder()},
            .decimals = AmountDecimals::ofTotals,
            .logging = Logging::aroundClosingDate,
            .totals = plainTotals,
            .duplicateMessage = [](Session& session, const Row& other) {
                // `other` is the row that already holds the number, so the message shows that
                // order's customer and date, not the draft's. Both texts go into one arg() call,
                // so a "%2" inside a customer code is not taken for a placeholder.
                return QString("此單號已經存在請重新輸入  客戶代號:%1 下單日期:%2")
                    .arg(other[salc::ctmno], session.format(other[salc::datadate]));
            }};
}

// The lines have no posting policy, since a quotation moves neither stock nor orders. The second
// table names no `copied` columns, yet copyHeaderToLines() still writes the quotation number into
// its rows. It names no `lastId` either, and must not: giveIds() would replace a repeated `pkno`,
// and two rows of one line would no longer both point to it.
DocumentKind customerQuotation() {
    return {
        .caption = "客戶報價管理系統",
        .documentName = "報價單",
        .table = &quot::table,
        .number = quot::quotno,
        .date = quot::datadate,
        .partner = customerIn(quot::ctmno),
        .numbering = Numbered::quotation,
        .lines = {.table = &qitem::table,
                  .keeps = hasGoods,
                  .copied = {quot::datadate, quot::ctmno, quot::curtype, quot::exrate, quot::erpuser, quot::dtgno},
                  .identity = {qitem::pkno},
                  .lastId = quot::imaxno},
        // A row belongs to the line whose `pkno` it carries; one without a kind is no row.
        .extraLines = {.table = &qitem2::table, .keeps = [](const Row& row) { return !row[qitem2::kindno].isEmpty(); }},
        .logging = Logging::standard};
}

} // namespace qnvex::trade::kinds
