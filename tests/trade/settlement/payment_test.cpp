/*
 * Exercises the write-off engine from the payables side, with real saves and deletes against a
 * store the fixture fills afresh for each test. A test builds a payment with draft, sends it
 * through saved, and then checks the slips, returns, advances and cheques as the store has them.
 * Later changes go through edited, which reloads the payment by the number the save gave it.
 * Refusals are compared by their message, so rewording one in the engine fails here.
 */
#include "core/settings/numbering_purchasing.h"
#include "core/settings/system.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"
#include "support/transacted.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;

/// The same engine on the suppliers' side: receiving slips and purchase returns, payments, cheques issued.
class Payments : public TradingFirm {
protected:
    // I1 starts with 900 of its 1000 paid, so a payment of 100 closes it, while I2 and J1 are open
    // for their full 800. T, with J1 and B2, is the other supplier, whose papers a payment to S
    // must not touch. T has no advance row until a test adds one.
    Payments() {
        settings.set(setting::amountDecimals, 0);
        add(sup::table, {{sup::supno, "S"}, {sup::supname, "大同五金行"}});
        add(sup::table, {{sup::supno, "T"}, {sup::supname, "永信電料"}});
        add(sprepay::table, {{sprepay::supno, "S"}, {sprepay::curtype, "NTD"}, {sprepay::prepay, 5000}});
        receiving("I1", "S", 1000, 900);
        receiving("I2", "S", 800, 0);
        receiving("J1", "T", 800, 0);
        returned("B1", "S");
        returned("B2", "T");
    }

    // The unpaid part is worked out here, so 1000 with 900 paid leaves 100. The slip is marked N
    // whatever was paid, so paid has to stay below amount for the row to make sense.
    void receiving(const char* number, const char* supplier, int amount, int paid) {
        add(inp::table, {{inp::tradeno, number},
                         {inp::supno, supplier},
                         {inp::amount, amount},
                         {inp::tamount, amount},
                         {inp::moneypay, paid},
                         {inp::unpay, amount - paid},
                         {inp::clsmark, "N"}});
    }
    // A paymark of 1 is the state of a return no payment has offset. The tests expect 2 once a
    // payment takes it and 1 again when the payment lets it go.
    void returned(const char* number, const char* supplier) {
        add(inpback::table, {{inpback::tradeno, number},
                             {inpback::supno, supplier},
                             {inpback::stno, "A"},
                             {inpback::tamount, 100},
                             {inpback::unpay, 100},
                             {inpback::paymark, 1}});
    }

    // Leaves the number blank, so the save has to assign one. totpay is summed from the lines,
    // which keeps header and lines in agreement; a test that changes a line later sets totpay
    // itself. The advance stands apart and is not added to the total.
    Document draft(const QString& supplier, Decimal advance, const std::vector<std::tuple<QString, Decimal>>& lines) {
        Document payment{Row(cashout::table)
                             .set(cashout::supno, supplier)
                             .set(cashout::datadate, day)
                             .set(cashout::curtype, "NTD")
                             .set(cashout::prepay, advance)};
        Decimal total;
        for (const auto& [slip, paid] : lines) {
            payment.lines.push_back(Row(cashotra::table).set(cashotra::tradeno, slip).set(cashotra::tpay, paid));
            total += paid;
        }
        payment.header.set(cashout::totpay, total);
        return payment;
    }
    // Works on its own copy, so the caller's draft is unchanged by a save or a refusal. The
    // assigned number is in the returned document, which is why tests assign the result back.
    Document saved(Document payment) { return save(session, kind, std::move(payment)); }
    // Dereferences the result at once, so the payment must still be on file.
    Document edited(const Document& stored) { return *load(store, kind, stored.header[cashout::cashino]); }
    Row slipRow(const char* number) { return *store.first(from(inp::table).where(inp::tradeno == number)); }
    // Looks up by supplier without the currency, so a test should keep one advance row per
    // supplier.
    Decimal balance(const char* supplier) { return stored(sprepay::prepay, sprepay::supno == supplier); }
    // Belongs in extraLines, not in lines: returns are offset there, while slips are settled
    // through cashotra rows.
    static Row offset(const char* number) {
        return Row(cashotrb::table).set(cashotrb::tradeno, number).set(cashotrb::cashmark, true);
    }

    // Keeps the order of the rows, so a comparison also checks how the list is sorted. Rows of
    // returns are read through inp::tradeno as well.
    static QStringList numbers(const WorkTable& rows) {
        QStringList found;
        for (const Row& row : rows)
            found << row[inp::tradeno];
        return found;
    }

    const DocumentKind kind = writeOffKind(payables());
};

/// What a payment settles or offsets stays as the payment found it, and a payment names only what is on file.
TEST_F(Payments, WhatAPaymentHoldsCannotBePulledFromUnderIt) {
    // Takes 300 of the 800 of I2 and offsets B1. As the first payment on file it is numbered
    // Y00001, which the refusals below quote.
    Document payment = draft("S", 0, {{"I2", 300}});
    payment.extraLines = {offset("B1")};
    payment = saved(payment);
    const DocumentKind receivingKind = kinds::receiving(), returnKind = kinds::purchaseReturn();

    EXPECT_EQ(refusalOf([&] { erase(session, receivingKind, "I2"); }), "此進貨單已由付款單 Y00001 沖帳,無法刪除");
    EXPECT_EQ(refusalOf([&] { erase(session, returnKind, "B1"); }), "此退貨單已由付款單 Y00001 沖帳,無法刪除");
    Document slip = *load(store, receivingKind, "I2");
    // A slip moved to T would be left settled by a payment made to S.
    slip.header.set(inp::supno, "T");
    EXPECT_EQ(refusalOf([&] { save(session, receivingKind, slip); }),
              "此進貨單已由付款單 Y00001 沖帳,廠商代號不可變更");
    Document returned = *load(store, returnKind, "B1");
    // The added line moves the return's total away from the 100 that was offset, and the refusal
    // names the total for that reason.
    returned.lines.push_back(line(ibitem::table, 2, {{ibitem::saleprice, 80}}));
    EXPECT_EQ(refusalOf([&] { save(session, returnKind, returned); }), "此退貨單已由付款單 Y00001 沖帳,總計不可變更");
    // The refused deletes and saves must leave the stored amounts as they were.
    EXPECT_EQ(slipRow("I2")[inp::moneypay], 300);
    EXPECT_EQ(stored(inpback::tamount, inpback::tradeno == "B1"), 100);

    // Another workstation deleted the slip between the bring-in and the save.
    transacted(store, [&] { store.remove(inp::table, inp::tradeno == "I1"); });
    EXPECT_EQ(refusalOf([&] { saved(draft("S", 0, {{"I1", 100}})); }), "進貨單 I1 不在檔內,無法沖帳");
    // This is still the payment saved at the start; the refused one left no header behind.
    EXPECT_EQ(store.count(from(cashout::table)), 1);

    // The order matters: once the payment is gone, the delete of I2 that was refused above goes
    // through. The slip is loaded anew because giving back the 300 changed its stored amounts.
    remove(kind, payment);
    remove(receivingKind, *load(store, receivingKind, "I2"));
    EXPECT_FALSE(store.any(from(inp::table).where(inp::tradeno == "I2")));
}

TEST_F(Payments, ASaveSettlesReceivingSlipsAndMovesTheAdvanceAndADeleteGivesEverythingBack) {
    // I1 goes from 900 to 1000 paid and closes, and the advance drops from 5000 to 3000.
    Document payment = draft("S", 2000, {{"I1", 100}, {"I2", 0}});
    payment.extraLines = {offset("B1")};
    payment = saved(payment);
    EXPECT_EQ(payment.header[cashout::cashino], "Y00001");
    EXPECT_THAT((std::vector{slipRow("I1")[inp::moneypay], slipRow("I1")[inp::unpay]}), ElementsAre(1000, 0));
    EXPECT_EQ(slipRow("I1")[inp::clsmark], "Y");
    // A line of nothing is dropped and leaves its slip alone.
    EXPECT_EQ(payment.lines.size(), 1u);
    EXPECT_EQ(slipRow("I2")[inp::moneypay], 0);
    EXPECT_EQ(stored(inpback::paymark, inpback::tradeno == "B1"), 2);
    EXPECT_EQ(balance("S"), 3000);

    payment = edited(payment);
    // An edit gives the old 2000 back before it takes the new 1500: 3000 + 2000 - 1500 = 3500.
    // Taking 1500 on top of the first amount would leave 1500.
    payment.header.set(cashout::prepay, 1500);
    saved(payment);
    EXPECT_EQ(balance("S"), 3500);

    // Another supplier: the first gets its advance back, the other's is spent.
    add(sprepay::table, {{sprepay::supno, "T"}, {sprepay::curtype, "NTD"}, {sprepay::prepay, 1500}});
    payment = edited(payment);
    // Supplier, lines and offsets change together, since I1 and B1 belong to S and do not fit a
    // payment to T. S ends at 3500 + 1500 = 5000 and T at 1500 - 1500 = 0.
    payment.header.set(cashout::supno, "T").set(cashout::totpay, 800);
    payment.lines = {Row(cashotra::table).set(cashotra::tradeno, "J1").set(cashotra::tpay, 800)};
    payment.extraLines.clear();
    payment = saved(payment);
    EXPECT_EQ(balance("S"), 5000);
    EXPECT_EQ(balance("T"), 0);
    // The edited payment no longer lists I1, so its 100 is taken back and the slip is open again.
    EXPECT_EQ(slipRow("I1")[inp::moneypay], 900);
    EXPECT_EQ(slipRow("I1")[inp::clsmark], "N");
    EXPECT_EQ(stored(inpback::paymark, inpback::tradeno == "B1"), 1);

    remove(kind, payment);
    EXPECT_EQ(balance("T"), 1500);
    EXPECT_EQ(slipRow("J1")[inp::unpay], 800);
    EXPECT_FALSE(store.any(from(cashout::table)));
}

TEST_F(Payments, AChequeIsMadeOutToTheSupplierAndKeepsTheStateTheRegisterGaveIt) {
    Document payment = draft("S", 0, {{"I2", 500}});
    // K1 has no payee and gets the supplier's name, K2 keeps the name typed on it, and K3 has no
    // amount and is not stored. The 300 and 200 make up the 500 paid.
    payment.cheques = {
        Row(checkout::table).set(checkout::checkno, "K1").set(checkout::amount, 300),
        Row(checkout::table).set(checkout::checkno, "K2").set(checkout::amount, 200).set(checkout::chksname, "李大同"),
        Row(checkout::table).set(checkout::checkno, "K3")};
    payment = saved(payment);
    EXPECT_EQ(stored(checkout::chksname, checkout::checkno == "K1"), "大同五金行");
    EXPECT_EQ(stored(checkout::chksname, checkout::checkno == "K2"), "李大同");
    EXPECT_EQ(stored(checkout::supno, checkout::checkno == "K1"), "S");
    EXPECT_EQ(stored(checkout::datadate, checkout::checkno == "K1"), day);
    EXPECT_EQ(stored(checkout::outchk, checkout::checkno == "K1"), 1);
    EXPECT_FALSE(store.any(from(checkout::table).where(checkout::checkno == "K3")));

    // Sets the state straight in the store, outside any payment. A save that wrote old cheques as
    // new ones would put K1 back to 1; K4, which is new in the next save, does start at 1.
    transacted(store, [&] { store.update(checkout::table, {{checkout::outchk, 3}}, checkout::checkno == "K1"); });
    payment = edited(payment);
    payment.cheques.push_back(Row(checkout::table).set(checkout::checkno, "K4").set(checkout::amount, 10));
    saved(payment);
    EXPECT_EQ(stored(checkout::outchk, checkout::checkno == "K1"), 3);
    EXPECT_EQ(stored(checkout::outchk, checkout::checkno == "K4"), 1);

    // A cheque renumbered replaces its old row, and a cheque of another payment is not taken over.
    Document other = draft("S", 0, {{"I1", 50}});
    other.cheques = {Row(checkout::table).set(checkout::checkno, "K9").set(checkout::amount, 50)};
    other = saved(other);
    payment = edited(payment);
    // Rows are taken by reference so that the new number lands in the payment itself. K9 is chosen
    // because the other payment already uses it.
    for (Row& cheque : payment.cheques)
        if (cheque[checkout::checkno] == "K4")
            cheque.set(checkout::checkno, "K9");
    saved(payment);
    // Two payments may hold cheques of the same number, so the amount check below has to name the
    // payment too.
    EXPECT_EQ(store.fetch(from(checkout::table).where(checkout::checkno == "K9")).size(), 2u);
    EXPECT_FALSE(store.any(from(checkout::table).where(checkout::checkno == "K4")));
    EXPECT_EQ(
        stored(checkout::amount, checkout::checkno == "K9" && checkout::cashino == other.header[cashout::cashino]), 50);
}

TEST_F(Payments, ADeleteUndoesWhatIsStoredAndAnEditCountsBackWhatThePaymentTook) {
    const Document first = saved(draft("S", 0, {{"I2", 600}}));
    // 800 less 600 leaves 200. Naming the payment itself counts its own 600 back, which gives the
    // 800 an edit of it may use.
    EXPECT_EQ(unpaidBefore(session, payables(), {})("I2"), 200);
    EXPECT_EQ(unpaidBefore(session, payables(), first.header[cashout::cashino])("I2"), 800);
    Document changed = edited(first);
    changed.header.set(cashout::totpay, 400);
    changed.lines[0].set(cashotra::tpay, 400);
    saved(changed);
    // The document passed is out of date: it says 600 while 400 is stored. Giving back 600 would
    // leave 1000 unpaid and -200 paid, so the delete has to go by the stored lines.
    remove(kind, first);
    EXPECT_EQ(slipRow("I2")[inp::unpay], 800);
    EXPECT_EQ(slipRow("I2")[inp::moneypay], 0);
}

TEST_F(Payments, RefusesASlipOrReturnOfAnotherSupplierAndAReturnOffsetTwice) {
    EXPECT_EQ(refusalOf([&] {
                  saved(draft("S", 0, {{"J1", 100}}));
              }),
              "廠商代號與明細進貨資料不合,請檢查,或重代進貨資料");
    Document payment = draft("S", 0, {{"I2", 100}});
    payment.extraLines = {offset("B2")};
    EXPECT_EQ(refusalOf([&] { saved(payment); }), "退貨單 B2 不是本廠商的退貨,不可沖帳");
    // The draft is the one just refused with only the return replaced, which shows that B2 was the
    // reason.
    payment.extraLines = {offset("B1")};
    saved(payment);
    // I2 still has 700 unpaid, so the 100 would be accepted by itself and the refusal comes from
    // B1.
    Document again = draft("S", 0, {{"I2", 100}});
    again.extraLines = {offset("B1")};
    EXPECT_EQ(refusalOf([&] { saved(again); }), "退貨單 B1 已由其他沖帳單沖帳,不可重複沖帳");
}

TEST_F(Payments, ANumberIsNeverBlankAndTheSerialDoesNotWrap) {
    // With the head A the next number follows A00045. B00090 has another head and the serial of
    // A0009X is not all digits, so neither raises the count.
    settings.set(setting::paymentHead, "A");
    add(cashout::table, {{cashout::cashino, "A00045"}});
    add(cashout::table, {{cashout::cashino, "B00090"}});
    add(cashout::table, {{cashout::cashino, "A0009X"}});
    EXPECT_EQ(saved(draft("S", 0, {{"I2", 10}})).header[cashout::cashino], "A00046");
    EXPECT_EQ(stored(seqno::icashseqno), "A00046");
    // This uses up the five digits of the serial. Wrapping round would give A00000, a number below
    // those already issued, so the save is refused instead.
    add(cashout::table, {{cashout::cashino, "A99999"}});
    EXPECT_THAT(refusalOf([&] {
                    saved(draft("S", 0, {{"I2", 10}}));
                }).toStdString(),
                testing::StartsWith("編號已用到"));
    EXPECT_FALSE(store.any(from(cashout::table).where(cashout::cashino == "A00000")));

    // At 1 the save assigns no number: a blank one is refused, and a typed one is kept as it
    // stands, even when it does not follow the pattern of head and serial.
    settings.set(setting::paymentNumbering, 1);
    EXPECT_EQ(refusalOf([&] { saved(draft("S", 0, {{"I2", 10}})); }), "未輸入單號,故不可存檔");
    Document typed = draft("S", 0, {{"I2", 10}});
    typed.header.set(cashout::cashino, "P-1");
    EXPECT_EQ(saved(typed).header[cashout::cashino], "P-1");
}

TEST_F(Payments, EnteringAnEmptyGridComparesTheWholeMonthInTheSameCurrency) {
    // An empty condition matches every row. The fixture's slips and returns were stored without a
    // month or currency and would blur the lists below.
    transacted(store, [&] {
        store.remove(inp::table, Condition());
        store.remove(inpback::table, Condition());
    });
    const auto slip = [&](const char* number, const char* month, const char* currency) {
        add(inp::table, {{inp::tradeno, number},
                         {inp::supno, "S"},
                         {inp::monthsec, month},
                         {inp::curtype, currency},
                         {inp::clsmark, "N"}});
    };
    // Year and month count together: against 201003, I3 of 201012 is too late, while I4 of 200911
    // is early enough although 11 is greater than 03. The blank currency of I2 is matched by NTD
    // and not by USD.
    slip("I1", "201003", "NTD");
    slip("I2", "201002", "");
    slip("I3", "201012", "NTD");
    slip("I4", "200911", "USD");
    add(inpback::table,
        {{inpback::tradeno, "B1"}, {inpback::supno, "S"}, {inpback::monthsec, "201003"}, {inpback::paymark, 1}});
    add(inpback::table,
        {{inpback::tradeno, "B2"}, {inpback::supno, "S"}, {inpback::monthsec, "201005"}, {inpback::paymark, 1}});
    add(inpback::table, {{inpback::tradeno, "B3"},
                         {inpback::supno, "S"},
                         {inpback::monthsec, "201003"},
                         {inpback::curtype, "USD"},
                         {inpback::paymark, 1}});
    EXPECT_EQ(numbers(unsettledSlips(session, payables(), "S", "201003", "NTD")), (QStringList{"I1", "I2"}));
    EXPECT_EQ(numbers(unsettledSlips(session, payables(), "S", "201003", "USD")), (QStringList{"I4"}));
    // B2 is of a later month and B3 is in another currency. B1 has no currency set and is listed
    // under NTD, as the blank slip was.
    EXPECT_EQ(numbers(unoffsetReturns(session, payables(), "S", "201003", "NTD")), (QStringList{"B1"}));
}

} // namespace
} // namespace qnvex::trade
