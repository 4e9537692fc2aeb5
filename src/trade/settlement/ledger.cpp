/*
 * Describes the two sides of the money as profiles and moves the advances that partners hold. The
 * same money is kept twice: in home currency on the partner's row, and in its own currency on a
 * balance row for partner and currency. A posting that moves one total has to move the other in
 * the same transaction, or the two drift apart. The functions name receivable columns throughout
 * and reach the payable tables through the profile.
 */
#include "trade/settlement/ledger.h"

#include "core/output/criteria.h"
#include "core/settings/operation.h"
#include "trade/document/refusals.h"

#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"

namespace qnvex::trade {

// Only an empty currency is filled, so calling it again changes nothing. It must run before a
// balance is looked up, because the currency is half of the balance's key.
void giveHomeCurrency(Session& session, Row& document) {
    if (document[cashin::curtype].isEmpty())
        document.set(cashin::curtype, session.settings[setting::homeCurrency]);
}

// The product is rounded, not the rate: 99.5 at a rate of 31.2 is 3104.4, which becomes 3104 where
// amounts have no decimals. Undoing a document gives the same amount only while its rate, its
// currency and the decimals are unchanged.
Decimal inHomeCurrency(Session& session, const Ledger& ledger, const Row& document, const Decimal& amount) {
    return (amount * rateOf(document)).rounded(amountDecimals(session, ledger.decimals, document));
}

// The store adds to the stored value within the update itself, so no earlier read can go stale. A
// partner that is not on file matches no row, and nothing moves. A negative amount takes back what
// was added.
void moveAdvances(Store& store, const Ledger& ledger, const QString& partner, const Decimal& amount) {
    store.requireTransaction("預收付款");
    store.update(ledger.partners,
                 {{*ledger.partners.column(ctm::prepay.name), ledger.of(ledger.partners, ctm::prepay) + amount}},
                 ledger.of(ledger.partners, ledger.partner) == partner);
}

// Reads the row, adds in memory and writes it back, so it depends on the caller's transaction to
// keep the two steps together. Where the balance is missing and `adds` is false, nothing is
// stored, yet the answer is `amount`, as if the balance had begun at zero.
Decimal moveAdvanceBalance(Store& store, const Ledger& ledger, const QString& partner, const QString& currency,
                           const Decimal& amount, bool adds) {
    store.requireTransaction("預收付款餘額");
    const Column<QString> partnerCode = ledger.of(ledger.balances, ledger.partner);
    const Column<QString> currencyCode = ledger.of(ledger.balances, cprepay::curtype);
    const auto before = store.first(from(ledger.balances).where(partnerCode == partner && currencyCode == currency));
    Row balance = before.value_or(Row(ledger.balances).set(partnerCode, partner).set(currencyCode, currency));
    // The receivable column serves both sides here, since the row finds it by name.
    balance.add(cprepay::prepay, amount);
    if (before)
        store.update(ledger.balances, *before, balance);
    else if (adds)
        store.insert(ledger.balances, balance);
    return balance[cprepay::prepay];
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// initialisers must stay in the order in which `Ledger` declares its fields, or this does not
// compile.
const Ledger& receivables() {
    static const Ledger ledger{
        .writeOffs = cashin::table,
        .slipLines = cashtra::table,
        .returnLines = cashtrb::table,
        .cheques = checkin::table,
        .slips = outp::table,
        .returns = outback::table,
        .slipGoods = opitem::table,
        .returnGoods = obitem::table,
        .partners = ctm::table,
        .advances = preout::table,
        .balances = cprepay::table,
        .orders = salc::table,
        .partner = ctm::ctmno,
        .order = salc::salcno,
        .partnerCaption = "客戶代號",
        .partnerName = ctm::ctmname,
        .slipOfAnotherPartner = "客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料",
        .slipName = "銷貨單",
        .writeOffName = "收款單",
        .advanceName = "預收款",
        .writeOffNumbering = Numbered::receipt,
        .advanceNumbering = Numbered::advanceReceipt,
        .writeOffForm = {9, 3},
        .advanceForm = {9, 1},
        .decimals = AmountDecimals::ofTotals,
        .chargesCredit = true,
        .bringsInEarlierMonths = true,
        .advanceCaption = "預收款管理系統",
        .advanceDateCaption = "收款日期",
        .advanceDateMissing = refusals::receiptDateMissing,
        .chequeOfAnotherPartner = "此支票號碼的客戶名稱與預收款的客戶不同,確認嗎?",
        .advanceCheque = {checkin::amount, checkin::cashdate, checkin::paybank, checkin::accno, checkin::outplace},
        .oldWriteOffs = &filedIn(cashin::table, Filed::carriedForward)};
    return ledger;
}

// The flags for credit and for earlier months are not set here, so both keep their default of
// false. Unlike the receivable side it names a payee column, which also takes the place of the
// paying bank among the columns that an advance's cheque copies.
const Ledger& payables() {
    static const Ledger ledger{.writeOffs = cashout::table,
                               .slipLines = cashotra::table,
                               .returnLines = cashotrb::table,
                               .cheques = checkout::table,
                               .slips = inp::table,
                               .returns = inpback::table,
                               .slipGoods = ipitem::table,
                               .returnGoods = ibitem::table,
                               .partners = sup::table,
                               .advances = prein::table,
                               .balances = sprepay::table,
                               .orders = po::table,
                               .partner = sup::supno,
                               .order = po::pono,
                               .partnerCaption = "廠商代號",
                               .partnerName = sup::supname,
                               .slipOfAnotherPartner = "廠商代號與明細進貨資料不合,請檢查,或重代進貨資料",
                               .slipName = "進貨單",
                               .writeOffName = "付款單",
                               .advanceName = "預付款",
                               .writeOffNumbering = Numbered::payment,
                               .advanceNumbering = Numbered::prepayment,
                               .writeOffForm = {10, 3},
                               .advanceForm = {10, 1},
                               .decimals = AmountDecimals::system,
                               .advanceCaption = "預付款管理系統",
                               .advanceDateCaption = "付款日期",
                               .advanceDateMissing = "付款日期未輸入",
                               .chequeOfAnotherPartner = "此支票號碼的廠商名稱與預收款的廠商不同,確認嗎?",
                               .advanceCheque = {checkout::amount, checkout::cashdate, checkout::chksname,
                                                 checkout::accno, checkout::outplace},
                               .payee = checkout::chksname,
                               .oldWriteOffs = &filedIn(cashout::table, Filed::carriedForward)};
    return ledger;
}

} // namespace qnvex::trade
