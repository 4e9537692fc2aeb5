#include "trade/settlement/ledger.h"

#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"

namespace qnvex::trade {

const Ledger& receivables() {
    static const Ledger ledger{
        .writeOffs = cashin::table,
        .slipLines = cashtra::table,
        .returnLines = cashtrb::table,
        .cheques = checkin::table,
        .slips = outp::table,
        .returns = outback::table,
        .partners = ctm::table,
        .advances = preout::table,
        .balances = cprepay::table,
        .orders = salc::table,
        .partner = ctm::ctmno,
        .order = salc::salcno,
        .partnerCaption = "客戶代號",
        .writeOffNumbering = Numbered::receipt,
        .advanceNumbering = Numbered::advanceReceipt,
        .writeOffForm = {9, 3},
        .advanceForm = {9, 1},
        .decimals = AmountDecimals::ofTotals,
        .chargesCredit = true,
        .advanceCaption = "預收款管理系統",
        .advanceDateCaption = "收款日期",
        .chequeOfAnotherPartner = "此支票號碼的客戶名稱與預收款的客戶不同,確認嗎?",
        .advanceCheque = {checkin::amount, checkin::cashdate, checkin::paybank, checkin::accno, checkin::outplace}};
    return ledger;
}

} // namespace qnvex::trade
