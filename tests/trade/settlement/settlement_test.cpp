/*
 * Collects one customer's sales slip from the receivables side and checks the effect on the slip,
 * the customer's credit and the advance. The fixture enters the slip at 1000 with a rate of 2.
 * Tests collect it through pay, or load the resulting receipt with writeOffKind to edit and remove
 * it. Slip amounts stay in the slip's currency, while the customer's totals are multiplied by the
 * rate.
 */
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "trade/saving/quick_receipt.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

class Settling : public TradingFirm {
protected:
    /// What the customer paid in advance, at the slip's rate.
    void advance(Decimal paid) {
        // A payment of 100 at rate 2 is held as 100 in cprepay and as 200 in ctm.
        save(session, advanceKind(receivables()),
             {with(Row(preout::table),
                   {{preout::ctmno, "C"}, {preout::datadate, day}, {preout::cashpay, paid}, {preout::exrate, 2}})});
    }

    // The amounts in ways are parts of total, not additions to it. The row returned is the slip
    // after the collection.
    Row pay(Decimal total, const Values& ways = {}) {
        return collect(session, number, with(Row(cashin::table).set(cashin::totpay, total), ways));
    }

    // Members are initialised in the order they are declared, so the customer is on file before
    // the slip that names it is entered.
    const Row customer = add(ctm::table, {{ctm::ctmno, "C"}});
    const QString number =
        enter(sale, 10, {{common::saleprice, 100}, {outp::ctmno, "C"}, {outp::exrate, 2}}).header[outp::tradeno];
};

TEST_F(Settling, ASlipIsCollectedInPartsAndNeverTwice) {
    advance(100);
    // The slip's debt falls by the full 600, to 400, but moneypay leaves out the 50 of dispay and
    // shows 550. At rate 2 the 600 moves usecredit to -1200.
    Row slip = pay(600, {{cashin::dispay, 50}, {cashin::prepay, 100}});
    EXPECT_EQ(slip[outp::moneypay], 550);
    EXPECT_EQ(slip[outp::unpay], 400);
    EXPECT_EQ(stored(ctm::usecredit), -1200);
    EXPECT_EQ(stored(ctm::prepay), 0);
    EXPECT_EQ(stored(cprepay::prepay), 0);

    // Asking for more than the 400 left is refused and changes nothing, so exactly 400 still
    // closes the slip.
    EXPECT_TRUE(refusalOf([&] { pay(1000); }).contains("400"));
    slip = pay(400);
    EXPECT_EQ(slip[outp::clsmark], "Y");
    EXPECT_EQ(slip[outp::paydate], session.today());
    EXPECT_EQ(refusalOf([&] { pay(400); }), "此筆應收帳款已沖完!!");
}

TEST_F(Settling, CollectingNeedsTheRightAndAnOpenDay) {
    // A closing date equal to today already closes today.
    settings.set(setting::closingDate, session.today());
    EXPECT_TRUE(refusalOf([&] { pay(1); }).startsWith("日期小於或等於關帳日"));
    // The closing date is still in force, so the different message shows that rights are checked
    // before the day.
    settings.set(setting::userRights, true);
    session.user.cellRights[{9, 3}] = Rights("10");
    EXPECT_EQ(refusalOf([&] { pay(1); }), "使用權限不足,不可使用此功能");
}

TEST_F(Settling, AnEditedReceiptOffsetsAReturnAndItsDeleteGivesAllBack) {
    const Document returned = enter(kinds::salesReturn(), 1, {{common::saleprice, 100}, {outback::ctmno, "C"}});
    advance(100);
    pay(1000, {{cashin::dispay, 50}, {cashin::prepay, 100}});
    const DocumentKind receipts = writeOffKind(receivables());
    Document receipt = *load(store, receipts, stored(cashin::cashino));
    // Header and line are lowered together. The slip was settled in full by 1000, and 600 leaves
    // 400 open again.
    receipt.header.set(cashin::totpay, 600).set(cashin::dispay, 0);
    receipt.lines[0].set(cashtra::tpay, 600).set(cashtra::tdis, 0);
    receipt.extraLines = {
        with(Row(cashtrb::table), {{cashtrb::tradeno, returned.header[outback::tradeno]}, {cashtrb::cashmark, true}})};
    save(session, receipts, receipt);
    EXPECT_EQ(stored(outp::unpay), 400);
    EXPECT_EQ(stored(outback::paymark), 2);
    EXPECT_EQ(stored(outback::moneypay), 100);

    // The delete has to undo the receipt as edited, including the return it took on only in the
    // edit.
    remove(receipts, receipt);
    EXPECT_EQ(stored(outp::unpay), 1000);
    EXPECT_EQ(stored(outback::unpay), 100);
    EXPECT_EQ(stored(ctm::usecredit), 0);
    // The advance is whole again.
    EXPECT_EQ(stored(ctm::prepay), 200);
    EXPECT_EQ(stored(cprepay::prepay), 100);
}

} // namespace
} // namespace qnvex::trade
