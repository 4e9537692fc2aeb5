/*
 * Tests advances, money paid before the goods, through the same save and erase calls that serve
 * other documents. Saving one raises the partner's total, a balance per partner and currency, and
 * the paid part of an order, and it may write a cheque row. An edit first takes back what the
 * stored version had moved and then applies the new one; a delete only takes back. Most tests run
 * on the customer side, and the last one repeats the cycle for suppliers with another Ledger.
 * Write-offs and the cheque register come in where they limit what may still change.
 */
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preoseqno.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"
#include "support/transacted.h"
#include "trade/holds/holds.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

// Sets up customers C and D with one open order of 1000 each, S1 and S2. The readers below look
// straight into the store, so the tests see what was written and not what a Document in memory
// says.
class Advances : public TradingFirm {
protected:
    Advances() {
        // Without decimals the customer's total is rounded to whole units, which the first test
        // relies on.
        settings.set(setting::amountDecimals, 0);
        for (const char* code : {"C", "D"})
            add(ctm::table, {{ctm::ctmno, code}});
        // An advance is paid against an order of its own customer.
        for (const auto& [order, customer] : {std::pair{"S1", "C"}, std::pair{"S2", "D"}})
            add(salc::table, {{salc::salcno, order}, {salc::ctmno, customer}, {salc::tamount, 1000}});
    }

    // Unless a test overrides them, an advance belongs to C and is in USD at a rate of 1.5, so 100
    // paid counts as 150 in home currency.
    Document enter(const Values& values) {
        Document draft{with(
            with(Row(preout::table),
                 {{preout::datadate, day}, {preout::ctmno, "C"}, {preout::curtype, "USD"}, {preout::exrate, 1.5_d}}),
            values)};
        return save(session, kind, draft);
    }
    // Takes only the number from the given document and loads the current version, so an edit made
    // this way is never out of date. A test that needs an outdated form loads it itself and calls
    // save() directly.
    Document edit(const Document& stored, const Values& values) {
        Document draft = *load(store, kind, stored.header[preout::cashino]);
        draft.header = with(draft.header, values);
        return save(session, kind, draft);
    }

    Decimal prepayOf(const char* customer) { return stored(ctm::prepay, ctm::ctmno == customer); }
    Decimal balanceOf(const char* customer, const char* currency) {
        return stored(cprepay::prepay, cprepay::ctmno == customer && cprepay::curtype == currency);
    }
    // Gives paid, unpaid and closed mark in one string: 400 paid on an order of 1000 reads "400
    // 600 N".
    QString order(const char* number) {
        const Condition which = salc::salcno == number;
        return stored(salc::moneypay, which).toString() + " " + stored(salc::unpay, which).toString() + " " +
               stored(salc::clspremark, which);
    }
    std::vector<Row> cheques() {
        // Sorted by cheque number, so that tests can pick rows by index.
        const WorkTable rows = store.fetch(from(checkin::table).orderBy({checkin::checkno}));
        return {rows.begin(), rows.end()};
    }

    const DocumentKind kind = advanceKind(receivables());
};

TEST_F(Advances, ASaveRaisesBalancesAndTheOrderAndWritesItsCheque) {
    const Document saved = enter({{preout::cashpay, 300},
                                  {preout::chkpay, 333},
                                  {preout::salcno, "S1"},
                                  {preout::checkno, "K1"},
                                  {preout::amount, 500},
                                  {preout::paybank, "台銀"}});
    // 300 in cash and 333 by cheque make 633 USD, or 949.5 at 1.5. The currency balance keeps the
    // 633, the customer's total is rounded to 950, and the order takes the unrounded 949.5,
    // leaving 50.5 of its 1000.
    EXPECT_EQ(saved.header[preout::preamt], 633);
    EXPECT_EQ(prepayOf("C"), 950); // 949.5 at 0 decimals
    EXPECT_EQ(balanceOf("C", "USD"), 633);
    EXPECT_EQ(order("S1"), "949.5 50.5 N");
    ASSERT_EQ(cheques().size(), 1u);
    const Row cheque = cheques()[0];
    // An advance's cheque carries this fixed value and not the advance's number; later tests use
    // it to tell such rows from those of write-offs.
    EXPECT_EQ(cheque[checkin::cashino], "0000");
    EXPECT_EQ(cheque[checkin::ctmno], "C");
    // The cheque's own amount is stored, which may differ from the 333 counted for it in the
    // advance.
    EXPECT_EQ(cheque[checkin::amount], 500);
    EXPECT_EQ(cheque[checkin::paybank], "台銀");
    EXPECT_EQ(cheque[checkin::outchk], 1);
    EXPECT_EQ(cheque[checkin::datadate], day);

    remove(kind, saved);
    EXPECT_EQ(prepayOf("C"), 0);
    EXPECT_EQ(balanceOf("C", "USD"), 0);
    EXPECT_EQ(order("S1"), "0 1000 N");
    EXPECT_TRUE(cheques().empty());
}

TEST_F(Advances, ARateOfZeroCountsAsOneAndAFullOrderIsClosed) {
    const Document saved = enter({{preout::cashpay, 1000}, {preout::exrate, 0}, {preout::salcno, "S1"}});
    EXPECT_EQ(prepayOf("C"), 1000);
    // Once nothing is left to pay the order is marked closed, and removing the advance opens it
    // again.
    EXPECT_EQ(order("S1"), "1000 0 Y");
    remove(kind, saved);
    EXPECT_EQ(order("S1"), "0 1000 N");
}

TEST_F(Advances, AnEditMovesWhatTheStoredVersionMovedToTheNewPartnerCurrencyAndOrder) {
    const Document saved = enter({{preout::cashpay, 100}, {preout::salcno, "S1"}});
    // The stored 100 x 1.5 = 150 leaves C and S1, and 200 x 2 = 400 goes to D and S2. Taking back
    // the new values from the old partner, or the old ones from the new, would leave both sides
    // wrong.
    edit(saved, {{preout::ctmno, "D"},
                 {preout::curtype, "JPY"},
                 {preout::exrate, 2},
                 {preout::cashpay, 200},
                 {preout::salcno, "S2"}});
    EXPECT_EQ(prepayOf("C"), 0);
    EXPECT_EQ(balanceOf("C", "USD"), 0); // a row that reaches 0 stays
    EXPECT_EQ(store.count(from(cprepay::table)), 2);
    EXPECT_EQ(prepayOf("D"), 400);
    EXPECT_EQ(balanceOf("D", "JPY"), 200);
    EXPECT_EQ(order("S1"), "0 1000 N");
    EXPECT_EQ(order("S2"), "400 600 N");
}

TEST_F(Advances, AnEditAndADeleteUndoWhatIsStoredNowRatherThanWhatTheScreenShowed) {
    const Document saved = enter({{preout::cashpay, 100}, {preout::salcno, "S1"}});
    Document onScreen = *load(store, kind, saved.header[preout::cashino]);
    edit(saved, {{preout::cashpay, 200}}); // at another workstation meanwhile
    onScreen.header.set(preout::cashpay, 300);
    // What the other saved is not overwritten unseen: brought in again, the edit undoes what it stored.
    EXPECT_THAT(refusalOf([&] { save(session, kind, onScreen); }).toStdString(),
                testing::HasSubstr("已被其他使用者變更"));
    // Still 200 x 1.5, so the refused save moved nothing.
    EXPECT_EQ(prepayOf("C"), 300);
    onScreen = *load(store, kind, saved.header[preout::cashino]);
    onScreen.header.set(preout::cashpay, 300);
    save(session, kind, onScreen);
    // 300 x 1.5 = 450 replaces the 300. Taking back only the 150 of the first version would have
    // left 600.
    EXPECT_EQ(prepayOf("C"), 450);
    EXPECT_EQ(balanceOf("C", "USD"), 300);
    EXPECT_EQ(order("S1"), "450 550 N");

    // The document handed in still says 100, yet the balances return to 0 because the stored 300
    // is taken back.
    remove(kind, saved);
    EXPECT_EQ(prepayOf("C"), 0);
    EXPECT_EQ(balanceOf("C", "USD"), 0);
    EXPECT_EQ(order("S1"), "0 1000 N");
}

TEST_F(Advances, ANewAdvanceWithoutACurrencyTakesTheHomeOne) {
    enter({{preout::cashpay, 100}, {preout::curtype, ""}});
    EXPECT_EQ(balanceOf("C", "NTD"), 100);
    EXPECT_EQ(advanceLeft(session, receivables(), "C", "NTD"), Decimal(100));
}

TEST_F(Advances, ItsChequeKeepsItsStateAndOnlyItsOwnRowIsReplacedOrRemoved) {
    // A write-off's cheque of the same number is another document's: never taken over, changed or removed.
    add(checkin::table,
        {{checkin::checkno, "K1"}, {checkin::cashino, "R1"}, {checkin::ctmno, "D"}, {checkin::amount, 9}});
    const Document saved = enter({{preout::chkpay, 50}, {preout::checkno, "K1"}, {preout::amount, 50}});
    ASSERT_EQ(cheques().size(), 2u);
    // Returned by the bank.
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 3}}, checkin::cashino == "0000"); });

    // Changing the amount updates the existing row and keeps the state that the bank's return gave
    // it.
    Document edited = edit(saved, {{preout::amount, 60}});
    EXPECT_EQ(stored(checkin::outchk, checkin::cashino == "0000"), 3);
    EXPECT_EQ(stored(checkin::amount, checkin::cashino == "0000"), 60);

    // Another number means another cheque: the old row goes and the new one starts in state 1, not
    // in the 3 of its predecessor.
    edited = edit(edited, {{preout::checkno, "K2"}});
    ASSERT_EQ(cheques().size(), 2u);
    EXPECT_EQ(cheques()[0][checkin::cashino], "R1");
    EXPECT_EQ(cheques()[0][checkin::amount], 9);
    EXPECT_EQ(cheques()[1][checkin::checkno], "K2");
    EXPECT_EQ(cheques()[1][checkin::outchk], 1);

    // Two advances that name one cheque share it until the last of them goes.
    const Document other = enter({{preout::chkpay, 10}, {preout::checkno, "K2"}});
    remove(kind, edited);
    EXPECT_EQ(store.count(from(checkin::table).where(checkin::checkno == "K2")), 1);
    // Blanking the number drops the last claim on K2, so its row goes as well.
    edit(other, {{preout::checkno, ""}});
    ASSERT_EQ(cheques().size(), 1u);
    EXPECT_EQ(cheques()[0][checkin::cashino], "R1");
}

// What the bank paid cannot be taken back: once cashed, the advance keeps its cheque as it was paid, and the register
// keeps every advance's cheque, and a cashed one as it was paid.
TEST_F(Advances, ACashedChequeStaysWithItsAdvanceAndInTheRegister) {
    const Document saved = enter({{preout::chkpay, 50}, {preout::checkno, "K1"}, {preout::amount, 50}});
    const QString number = saved.header[preout::cashino];
    // Flattens four tables into one list of texts, so a single comparison shows whether any
    // refused call changed something.
    const auto everything = [&] {
        QStringList rows;
        for (const TableDef* table : {&preout::table, &checkin::table, &cprepay::table, &ctm::table})
            for (const Row& row : store.fetch(from(*table)))
                for (const Value& value : row.values())
                    rows << value.toText();
        return rows;
    };
    const auto cheque = [&] { return store.firstOrBlank(from(checkin::table).where(checkin::checkno == "K1")); };
    // Deleting it from the register is refused even before the cheque is cashed.
    EXPECT_EQ(refusalOf([&] { refuseHeldErase(store, checkin::table, cheque()); }),
              "此支票屬於預收款 " + number + ",無法刪除");
    // State 2 is the cashed one. The snapshot is taken after this change, so that it covers only
    // the refused calls.
    transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, {}); });
    const QStringList before = everything();
    const QString held = "此預收款的支票 K1 已兌現,";
    EXPECT_EQ(refusalOf([&] { edit(saved, {{preout::amount, 60}}); }), held + "不可刪除或變更");
    EXPECT_EQ(refusalOf([&] { edit(saved, {{preout::checkno, "K2"}}); }), held + "不可刪除或變更");
    EXPECT_EQ(refusalOf([&] { edit(saved, {{preout::ctmno, "D"}}); }), held + "不可刪除或變更");
    EXPECT_EQ(refusalOf([&] { erase(session, kind, number); }), held + "無法刪除");
    Row changed = cheque();
    changed.set(checkin::amount, 40);
    EXPECT_EQ(refusalOf([&] { refuseHeldEdit(store, checkin::table, changed, cheque()); }),
              "此支票屬於預收款 " + number + ",已兌現,支票號碼、票面金額及對象不可變更");
    EXPECT_EQ(everything(), before);
    // What is not the cheque may change.
    edit(saved, {{preout::cashpay, 10}});
    changed = cheque();
    changed.set(checkin::rem, "已入帳");
    // Called without a check on purpose: a refusal would throw and fail the test.
    refuseHeldEdit(store, checkin::table, changed, cheque());
}

TEST_F(Advances, NumbersFollowTheDateAndPassOverStoredOnesUpToTheNinetyNinth) {
    settings.set(setting::dateStyle, 0);
    // The number is the date followed by a two-digit counter. In this style the year counts from
    // 1911, so 2025 is written 0114.
    EXPECT_EQ(enter({}).header[preout::cashino], "0114031001");
    EXPECT_EQ(enter({}).header[preout::cashino], "0114031002");
    // A counter that lags behind the stored numbers is moved past them.
    add(preout::table, {{preout::cashino, "0114031007"}, {preout::datadate, day}});
    // The counter stood at 02, but 07 is stored, so the next number is 08 and the counter moves
    // along with it.
    EXPECT_EQ(enter({}).header[preout::cashino], "0114031008");
    EXPECT_EQ(stored(preoseqno::seqno), "0114031008");

    settings.set(setting::dateStyle, 2);
    // One number is left for the day: 99 is given out, and the next entry is refused rather than
    // running into a third digit.
    transacted(store, [&] { store.update(preoseqno::table, {{preoseqno::seqno, "2025031098"}}, {}); });
    EXPECT_EQ(enter({}).header[preout::cashino], "2025031099");
    EXPECT_EQ(refusalOf([&] { enter({}); }), "編號已用到 2025031099，無法再編新號，請調整單號設定");
    // Those ending in 01, 02, 07, 08 and 99; the refused entry stored nothing.
    EXPECT_EQ(store.count(from(preout::table)), 5);

    EXPECT_EQ(refusalOf([&] { enter({{preout::datadate, Date()}}); }), "收款日期未輸入");
}

/// Write-offs spend what a customer's advances left in a currency: an advance goes, or shrinks, only as far as the
/// rest still covers what they spent.
TEST_F(Advances, WhatTheWriteOffsSpentHoldsTheAdvancesThatPaidIt) {
    const Document first = enter({{preout::cashpay, 300}}), second = enter({{preout::cashpay, 100}});
    const QString spent =
        save(session, writeOffKind(receivables()),
             {with(Row(cashin::table),
                   {{cashin::ctmno, "C"}, {cashin::datadate, day}, {cashin::curtype, "USD"}, {cashin::prepay, 250}})})
            .header[cashin::cashino];
    // 300 and 100 paid in, less the 250 spent.
    EXPECT_EQ(balanceOf("C", "USD"), 150);

    // The first advance of 300 still covers the 250, so the second may go. After that the first
    // one is held.
    remove(kind, second);
    EXPECT_EQ(balanceOf("C", "USD"), 50);
    const QString held = "此預收款已由收款單 " + spent + " 沖帳,";
    EXPECT_EQ(refusalOf([&] { erase(session, kind, first.header[preout::cashino]); }), held + "無法刪除");
    // 200 no longer covers the 250 spent. Moving the advance to another customer or currency is
    // refused likewise, since it would take the whole 300 away from C's USD balance.
    EXPECT_EQ(refusalOf([&] { edit(first, {{preout::cashpay, 200}}); }), held + "預收款餘額不足");
    EXPECT_EQ(refusalOf([&] { edit(first, {{preout::ctmno, "D"}}); }), held + "預收款餘額不足");
    EXPECT_EQ(refusalOf([&] { edit(first, {{preout::curtype, "JPY"}}); }), held + "預收款餘額不足");
    EXPECT_EQ(balanceOf("C", "USD"), 50);
    // The advance counts 300 x 1.5 = 450 here, and the write-off, which gives no rate, takes off
    // 250.
    EXPECT_EQ(prepayOf("C"), 200);
    // Shrinking is allowed as long as the balance does not fall below 0: 260 less 250 leaves 10.
    edit(first, {{preout::cashpay, 260}});
    EXPECT_EQ(balanceOf("C", "USD"), 10);

    // The supplier's side is the same rule.
    add(sup::table, {{sup::supno, "V"}});
    const DocumentKind payments = advanceKind(payables());
    // Neither the advance nor the payment names a currency, so both meet in the home one and the
    // payment spends the 100 completely.
    const Document paid =
        save(session, payments,
             {with(Row(prein::table), {{prein::datadate, day}, {prein::supno, "V"}, {prein::cashpay, 100}})});
    const QString payment =
        save(session, writeOffKind(payables()),
             {with(Row(cashout::table), {{cashout::supno, "V"}, {cashout::datadate, day}, {cashout::prepay, 100}})})
            .header[cashout::cashino];
    EXPECT_EQ(refusalOf([&] { erase(session, payments, paid.header[prein::cashino]); }),
              "此預付款已由付款單 " + payment + " 沖帳,無法刪除");
    EXPECT_EQ(stored(sprepay::prepay, sprepay::supno == "V"), 0);
}

TEST_F(Advances, TheClosingDateLocksSaveAndDelete) {
    const Document saved = enter({{preout::cashpay, 10}});
    settings.set(setting::closingDate, day);
    EXPECT_TRUE(refusalOf([&] { edit(saved, {{preout::cashpay, 20}}); }).endsWith("無法存檔"));
    EXPECT_TRUE(refusalOf([&] { erase(session, kind, saved.header[preout::cashino]); }).endsWith("無法刪除"));
    // 10 x 1.5 from the first save, untouched by the refused edit and delete.
    EXPECT_EQ(prepayOf("C"), 15);
}

TEST_F(Advances, TheSupplierSideIsAnotherProfileOfTheSameAdvance) {
    // The qualifier is needed because the local variable hides the function of the same name in
    // its own initializer.
    const Ledger& payables = trade::payables();
    add(sup::table, {{sup::supno, "V"}});
    add(po::table, {{po::pono, "P1"}, {po::supno, "V"}, {po::tamount, 500}});
    const DocumentKind payments = advanceKind(payables);
    const Document paid = save(session, payments,
                               {with(Row(prein::table), {{prein::datadate, day},
                                                         {prein::supno, "V"},
                                                         {prein::cashpay, 200},
                                                         {prein::chkpay, 300},
                                                         {prein::pono, "P1"},
                                                         {prein::checkno, "Q1"},
                                                         {prein::amount, 300},
                                                         {prein::chksname, "萬豐"}})});
    EXPECT_EQ(stored(sprepay::prepay, sprepay::supno == "V" && sprepay::curtype == "NTD"), 500);
    EXPECT_EQ(stored(sup::prepay), 500);
    // 200 in cash and 300 by cheque cover the order of 500 in full, so it is closed.
    EXPECT_EQ(stored(po::clspremark), "Y");
    EXPECT_EQ(stored(checkout::chksname), "萬豐");
    EXPECT_EQ(stored(checkout::supno), "V");
    EXPECT_EQ(stored(checkout::datadate), day);
    // The cheque of a supplier's advance goes to checkout, and the customers' register stays
    // empty.
    EXPECT_EQ(store.count(from(checkin::table)), 0);

    remove(payments, paid);
    EXPECT_EQ(stored(sprepay::prepay), 0);
    EXPECT_EQ(stored(po::unpay), 500);
    EXPECT_EQ(store.count(from(checkout::table)), 0);
}

} // namespace
} // namespace qnvex::trade
