/*
 * Holds the table that tells, for each kind of number, where its records, settings and counters
 * lie and which ways of numbering it offers. Numbering looks its entry up through numberedKind()
 * and picks one option by the digit of the mode setting. The table refers to columns and settings
 * by address and reads nothing itself. Options and counters of an entry belong together: a
 * continuous option needs `counter`, a dated one `periodCounter`.
 */
#include "core/numbering/kinds.h"

#include "core/settings/numbering_purchasing.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/numbering_stock.h"
#include "schema/tables/baseqno.h"
#include "schema/tables/bomcal.h"
#include "schema/tables/borrow.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cbseqno.h"
#include "schema/tables/cgkseqno.h"
#include "schema/tables/change.h"
#include "schema/tables/chiseqno.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/dorder.h"
#include "schema/tables/doseqno.h"
#include "schema/tables/fuseqno.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibseqno.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/instockno.h"
#include "schema/tables/invoice.h"
#include "schema/tables/invoseqno.h"
#include "schema/tables/iseqno.h"
#include "schema/tables/kind.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obseqno.h"
#include "schema/tables/oseqno.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preiseqno.h"
#include "schema/tables/preoseqno.h"
#include "schema/tables/preout.h"
#include "schema/tables/prepo.h"
#include "schema/tables/pseqno.h"
#include "schema/tables/quot.h"
#include "schema/tables/require.h"
#include "schema/tables/retbor.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/smop.h"
#include "schema/tables/sseqno.h"
#include "schema/tables/sup.h"
#include "schema/tables/tobseqno.h"
#include "schema/tables/tran.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoiseqno.h"
#include "schema/tables/upseqno.h"
#include "schema/tables/vzwkseqno.h"
#include "schema/tables/wkmsg.h"
#include "schema/tables/zb_dsorder.h"
#include "schema/tables/zbseqno.h"

namespace qnvex {
namespace {

// Five digits of serial after the head: with head "A", serial 42 is spelled A00042. The counter
// runs on without regard to the date.
constexpr NumberOption continuous{NumberMode::continuous, 5};
// No digits are given, as the person enters the number and there is no serial to spell.
constexpr NumberOption typed{NumberMode::typed};
// The number is the day's digits followed by two digits of serial, without the head. The serial
// starts again at 1 with each day, as every day has its own row in the period counter.
constexpr NumberOption byDay{NumberMode::byDay, 2};
// Here the head does come first, then the month's digits and four digits of serial. The counter
// row holds the same number without the head, so a changed head does not restart the month.
constexpr NumberOption byMonth{NumberMode::byMonth, 4};
constexpr NumberOption byGroup{NumberMode::byGroup};

// The position in these arrays is the digit of the mode setting, so an option may be appended but
// not moved: a stored setting would change its meaning. Here 0 is continuous and 1 or more is
// typed.
constexpr NumberOption plain[] = {continuous, typed};
// For kinds without a mode setting, which take option 0. Their entries have no head and no
// continuous counter, so only a dated option can stand here.
constexpr NumberOption daily[] = {byDay};
// Also for kinds without a mode setting, but counted through. The head then comes from the entry's
// last field.
constexpr NumberOption serial[] = {continuous};
// Settings 0 to 3 in this order; 4 and above still mean by month. An entry with these options
// needs both counters, since the setting decides which one is used.
constexpr NumberOption dated[] = {continuous, typed, byDay, byMonth};
// Setting 4 is a shortened day with three digits of serial, drawn from the counter alone without a
// look at the stored numbers. The second `typed` serves 5 and above, which would otherwise fall to
// the short day.
constexpr NumberOption sales[] = {continuous, typed, byDay, byMonth, {NumberMode::byShortDay, 3, false}, typed};
// Setting 4 and above number by customer order. That works only for an entry that names `order`
// and `orderSuffix`, as the purchase order's does.
constexpr NumberOption purchaseOrders[] = {continuous, typed, byDay, byMonth, {NumberMode::byOrder}};
// Setting 2 and above number by group, for which no digits are given here.
constexpr NumberOption grouped[] = {continuous, typed, byGroup};
// Setting 3 and above count continuously again, with six digits instead of five, on the same
// counter: after 00041 comes 000042 behind the head.
constexpr NumberOption customers[] = {continuous, typed, byGroup, {NumberMode::continuous, 6}};
// Setting 0 is continuous with only four digits of serial; 1 and above are typed.
constexpr NumberOption categories[] = {{NumberMode::continuous, 4}, typed};

// Each entry follows the field order of NumberedKind, so a skipped field needs its nullptr
// whenever a later one is given. The two variants share the records, settings and counters of
// their main kind, and so one series of numbers, but differ in options: setting 4 is the short day
// for a sales slip and by month for its variant. Customer and consumer share only their settings
// and count separately. The invoice book has no stored column, so its counter alone decides.
constexpr NumberedKind kinds[] = {
    {Numbered::salesSlip, &outp::tradeno, sales, &setting::salesSlipNumbering, &setting::salesSlipHead,
     &seqno::outseqno, &oseqno::seqno},
    {Numbered::salesSlipVariant, &outp::tradeno, dated, &setting::salesSlipNumbering, &setting::salesSlipHead,
     &seqno::outseqno, &oseqno::seqno},
    {Numbered::salesReturn, &outback::tradeno, sales, &setting::salesReturnNumbering, &setting::salesReturnHead,
     &seqno::outbseqno, &obseqno::seqno},
    {Numbered::salesReturnVariant, &outback::tradeno, dated, &setting::salesReturnNumbering, &setting::salesReturnHead,
     &seqno::outbseqno, &obseqno::seqno},
    {Numbered::quotation, &quot::quotno, plain, &setting::quotationNumbering, &setting::quotationHead,
     &seqno::quoseqno},
    {Numbered::order, &salc::salcno, dated, &setting::orderNumbering, &setting::orderHead, &seqno::ordseqno,
     &sseqno::seqno},
    {Numbered::receiving, &inp::tradeno, dated, &setting::receivingNumbering, &setting::receivingHead, &seqno::inpseqno,
     &iseqno::seqno},
    {Numbered::purchaseReturn, &inpback::tradeno, dated, &setting::purchaseReturnNumbering,
     &setting::purchaseReturnHead, &seqno::inpbseqno, &ibseqno::seqno},
    {Numbered::purchaseOrder, &po::pono, purchaseOrders, &setting::purchaseOrderNumbering, &setting::purchaseOrderHead,
     &seqno::poseqno, &pseqno::seqno, &salc::salcno, &salc::pomaxno},
    {Numbered::requisition, &prepo::prepono, plain, &setting::requisitionNumbering, &setting::requisitionHead,
     &seqno::ppseqno},
    {Numbered::requirement, &require::reqno, plain, &setting::requirementNumbering, &setting::requirementHead,
     &seqno::reqseqno},
    {Numbered::receipt, &cashin::cashino, dated, &setting::receiptNumbering, &setting::receiptHead, &seqno::ocashseqno,
     &chiseqno::seqno},
    {Numbered::payment, &cashout::cashino, plain, &setting::paymentNumbering, &setting::paymentHead,
     &seqno::icashseqno},
    {Numbered::advanceReceipt, &preout::cashino, daily, nullptr, nullptr, nullptr, &preoseqno::seqno},
    {Numbered::prepayment, &prein::cashino, daily, nullptr, nullptr, nullptr, &preiseqno::seqno},
    {Numbered::transfer, &tran::tradeno, plain, &setting::transferNumbering, &setting::transferHead, &seqno::transeqno},
    {Numbered::lending, &borrow::tradeno, plain, &setting::lendingNumbering, &setting::lendingHead, &seqno::borroseqno},
    {Numbered::lendingReturn, &retbor::tradeno, plain, &setting::lendingReturnNumbering, &setting::lendingReturnHead,
     &seqno::retseqno},
    {Numbered::exchange, &change::tradeno, plain, &setting::exchangeNumbering, &setting::exchangeHead,
     &seqno::chaseqno},
    {Numbered::stocktaking, &sgoods::tradeno, plain, &setting::stocktakingNumbering, &setting::stocktakingHead,
     &seqno::chkstockno},
    {Numbered::materialIssue, &smop::smopno, plain, &setting::materialIssueNumbering, &setting::materialIssueHead,
     &seqno::smopseqno},
    {Numbered::stockReceipt, &instock::itradeno, dated, &setting::stockReceiptNumbering, &setting::stockReceiptHead,
     &seqno::instockno, &instockno::seqno},
    {Numbered::invoiceBook, nullptr, plain, &setting::invoiceBookNumbering, &setting::invoiceBookHead,
     &seqno::recpseqno},
    {Numbered::allowance, &obrecp::billno, daily, nullptr, nullptr, nullptr, &tobseqno::seqno},
    {Numbered::todo, &wkmsg::tradeno, daily, nullptr, nullptr, nullptr, &vzwkseqno::seqno},
    {Numbered::placement, &cabinet::cabino, daily, nullptr, nullptr, nullptr, &cbseqno::seqno},
    {Numbered::counterReturn, &upob::upno, daily, nullptr, nullptr, nullptr, &upseqno::seqno},
    {Numbered::counterCount, &ctmgchk::ctmgkno, daily, nullptr, nullptr, nullptr, &cgkseqno::seqno},
    {Numbered::counterSale, &upoi::upno, daily, nullptr, nullptr, nullptr, &upoiseqno::seqno},
    {Numbered::commissionSettlement, &gcacc::tranno, daily, nullptr, nullptr, nullptr, &fuseqno::gccseqno},
    {Numbered::distribution, &dorder::dono, daily, nullptr, nullptr, nullptr, &doseqno::seqno},
    // Its numbers would otherwise begin with a blank.
    {Numbered::counterDistribution, &zb_dsorder::tradeno, serial, nullptr, nullptr, &zbseqno::dsoseqno, nullptr,
     nullptr, nullptr, "D"},
    {Numbered::exportInvoice, &invoice::invono, daily, nullptr, nullptr, nullptr, &invoseqno::seqno},
    {Numbered::componentSheet, &bomcal::boserno, serial, nullptr, nullptr, &seqno::boseqno, nullptr, nullptr, nullptr,
     "B"},
    {Numbered::customer, &ctm::ctmno, customers, &setting::customerNumbering, &setting::customerHead,
     &baseqno::ctmseqno},
    {Numbered::prospect, &ctmp::ctmno, plain, &setting::prospectNumbering, &setting::prospectHead, &seqno::ctmpseqno},
    {Numbered::consumer, &consumer::consno, customers, &setting::customerNumbering, &setting::customerHead,
     &zbseqno::consseqno},
    {Numbered::supplier, &sup::supno, grouped, &setting::supplierNumbering, &setting::supplierHead, &baseqno::supseqno},
    {Numbered::goods, &goods::goodno, grouped, &setting::goodsNumbering, &setting::goodsHead, &baseqno::goodseqno},
    {Numbered::category, &kind::line_no, categories, &setting::categoryNumbering, &setting::categoryHead,
     &baseqno::kindseqno},
};

} // namespace

// Found by value, so the order of the entries is free. The result is dereferenced without a test,
// which requires an entry for every value of Numbered. The reference stays valid throughout, as
// the table is static.
const NumberedKind& numberedKind(Numbered kind) {
    return *std::ranges::find(kinds, kind, &NumberedKind::kind);
}

// Stops the build when a kind is added without an entry. It relies on `category` being the last
// value of Numbered, so new kinds go before it. Only the count is compared; that each kind stands
// here once is up to the table.
static_assert(std::size(kinds) == size_t(Numbered::category) + 1);

} // namespace qnvex
