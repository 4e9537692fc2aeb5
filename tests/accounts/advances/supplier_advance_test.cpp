/*
 * Drives the supplier advance form `prein` with keystrokes and checks what saving, editing and
 * deleting an advance do to other tables. An advance moves the supplier's balance in sup, the
 * balance by supplier and currency in sprepay, the money received by an order in po, and a cheque
 * in checkout. The fixture seeds suppliers, orders and an account, and its helpers turn stored
 * values into short strings to compare. A message box is announced with `expect` before the key
 * that raises it, and several are announced in the order they appear.
 */
#include "accounts/forms.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/account.h"
#include "schema/tables/checkout.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preiseqno.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"

namespace qnvex::accounts {
namespace {

struct SupplierAdvances : ClerkAt<&trade::registerForms, &registerForms> {
    SupplierAdvances() {
        // Without decimals an amount of 5000 shows as "5,000", the form in which the tests read it
        // back.
        settings.set(setting::amountDecimals, 0);
        settings.set(setting::documentsHaveCurrency, true);
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大華五金"}, {sup::attention, "陳小姐"}});
        firm.add(sup::table, {{sup::supno, "S2"}, {sup::supname, "東南鋼鐵"}});
        // The orders start with a total alone. The amounts received and still unpaid that
        // `order()` reads later are therefore what the advance form wrote, not seeded values.
        for (const auto& [order, supplier] : {std::pair{"P1", "S1"}, std::pair{"P2", "S2"}})
            firm.add(po::table, {{po::pono, order}, {po::supno, supplier}, {po::tamount, 5000}});
        firm.add(account::table, {{account::accno, "A1"}, {account::accname, "台銀城中"}});
    }

    template <class T>
    T stored(const Column<T>& column, const Condition& where = {}) {
        // The table is derived from the column. Where a caller leaves the condition out, the test
        // relies on the table holding a single row.
        return store.value(column, from(tableOf(column)).where(where));
    }
    // Joins the money received, the money still unpaid and the closing mark of an order. "5000 0
    // Y" is an order of 5000 paid in full by advances, "0 5000 N" one that has received nothing.
    QString order(const char* number = "P1") {
        const Condition which = po::pono == number;
        return stored(po::moneypay, which).toString() + " " + stored(po::unpay, which).toString() + " " +
               stored(po::clspremark, which);
    }
    // Sorted by supplier and currency, so the string does not depend on the order in which the
    // rows were written. A balance that has gone back to nothing keeps its row and shows as
    // "S1:NTD=0".
    QString balances() {
        QStringList shown;
        for (const Row& row : store.fetch(from(sprepay::table).orderBy({sprepay::supno, sprepay::curtype})))
            shown << row[sprepay::supno] + ":" + row[sprepay::curtype] + "=" + row[sprepay::prepay].toString();
        return shown.join(" ");
    }
};

TEST_F(SupplierAdvances, AnAdvanceAgainstAnOrderIssuesItsChequeAndItsEditsAndDeleteTakeBackWhatTheyMoved) {
    clerk.open("prein").keys("{Alt+A}");
    const QString number = clerk.text("cashino");
    EXPECT_TRUE(number.endsWith("01"));
    EXPECT_FALSE(clerk.canUse("cashino"));
    EXPECT_EQ(clerk.cursor(), "datadate");
    // A new advance is in the home currency, which the write-off looks its balance up by.
    EXPECT_EQ(clerk.text("curtype"), "NTD");
    clerk.keys("{Enter}").fill("supno", "S1");
    EXPECT_EQ(clerk.text("supname"), "大華五金");
    EXPECT_EQ(clerk.text("attention"), "陳小姐");
    // 1000 in cash and 4000 by cheque make the advance of 5000, which is the whole of P1.
    clerk.fill("cashpay", "1000").fill("chkpay", "4000").fill("pono", "P1");
    EXPECT_EQ(clerk.text("preamt"), "5,000");
    // Moving on to the amount box brings in the cheque's part, 4000, not the 5000 of the whole
    // advance.
    clerk.fill("checkno", "K1").click("amount");
    EXPECT_EQ(clerk.text("amount"), "4,000");
    clerk.fill("accno", "A1");
    EXPECT_EQ(clerk.text("accname"), "台銀城中");
    clerk.click("chksname");
    EXPECT_EQ(clerk.text("chksname"), "大華五金");
    clerk.photograph("prein");
    // Answering no to the question about carrying on leaves the saved advance on the form, and the
    // {Alt+E} further down edits that one.
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    EXPECT_EQ(stored(prein::cashino), number);
    EXPECT_EQ(stored(sup::prepay, sup::supno == "S1"), 5000);
    EXPECT_EQ(balances(), "S1:NTD=5000");
    EXPECT_EQ(order(), "5000 0 Y");
    const Row cheque = *store.first(from(checkout::table));
    // The cheque carries "0000", as one entered by hand does, and not the advance's number. The
    // link runs the other way: the advance holds the cheque's number.
    EXPECT_EQ(cheque[checkout::cashino], "0000");
    EXPECT_EQ(cheque[checkout::supno], "S1");
    EXPECT_EQ(cheque[checkout::amount], 4000);
    EXPECT_EQ(cheque[checkout::outchk], 1);
    EXPECT_EQ(cheque[checkout::chksname], "大華五金");
    EXPECT_EQ(cheque[checkout::accno], "A1");
    // Issued on the payment date, so that a closing date and the issue-date reports see it.
    EXPECT_EQ(cheque[checkout::datadate], firm.session.today());

    // Another cheque number replaces the advance's cheque; another supplier, against an order of theirs, moves the
    // balance and what the orders received.
    clerk.keys("{Alt+E}").fill("supno", "S2").fill("pono", "P2").fill("cashpay", "0").fill("checkno", "K2");
    // The cash goes to 0 while the cheque's 4000 stays, so the advance is now 4000. S1 gives back
    // its 5000 and P1 is open again; S2 gains 4000 and P2 is left with 5000 - 4000 = 1000 unpaid.
    clerk.keys("{F3}");
    EXPECT_EQ(balances(), "S1:NTD=0 S2:NTD=4000");
    EXPECT_EQ(order(), "0 5000 N");
    EXPECT_EQ(order("P2"), "4000 1000 N");
    // One row shows that K1 was replaced and not left standing beside K2.
    EXPECT_EQ(store.count(from(checkout::table)), 1);
    EXPECT_EQ(stored(checkout::checkno), "K2");
    EXPECT_EQ(stored(checkout::supno), "S2");

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(store.count(from(prein::table)), 0);
    EXPECT_EQ(stored(sup::prepay, sup::supno == "S2"), 0);
    EXPECT_EQ(balances(), "S1:NTD=0 S2:NTD=0");
    EXPECT_EQ(order("P2"), "0 5000 N");
    // Its cheque goes with it, rather than staying outstanding.
    EXPECT_EQ(store.count(from(checkout::table)), 0);
}

TEST_F(SupplierAdvances, ACashedChequeKeepsItsStateAndAChequeOfAnotherDocumentIsAskedAboutAndLeftAlone) {
    // K9 belongs to another document, W1, and to another supplier than the advance below, so using
    // its number raises two questions: one about the number and one about the supplier.
    firm.add(checkout::table, {{checkout::checkno, "K9"},
                               {checkout::cashino, "W1"},
                               {checkout::supno, "S2"},
                               {checkout::amount, 700},
                               {checkout::accno, "A1"},
                               {checkout::chksname, "東南"}});
    clerk.open("prein").keys("{Alt+A}");
    clerk.expect("付款日期未輸入", Answer::ok).fill("datadate", "");
    EXPECT_EQ(clerk.cursor(), "datadate");
    clerk.fill("datadate", firm.session.format(firm.session.today())).fill("supno", "S1").fill("chkpay", "700");
    // A no to the first question ends the check there: the second is not asked and the cursor
    // stays in the number box.
    clerk.expect("此支票號碼已存在,確認嗎?", Answer::no).fill("checkno", "K9");
    EXPECT_EQ(clerk.cursor(), "checkno");
    clerk.expect("此支票號碼已存在,確認嗎?", Answer::yes)
        .expect("此支票號碼的廠商名稱與預收款的廠商不同,確認嗎?", Answer::yes)
        .fill("checkno", "K9");
    EXPECT_EQ(clerk.text("amount"), "700");
    // The account was not typed in this test. A1 comes over from the K9 already on file.
    EXPECT_EQ(clerk.text("accname"), "台銀城中");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Two cheques now share the number K9, so they are told apart by `cashino`: W1 keeps its
    // supplier and the advance's own cheque is the "0000" one.
    EXPECT_EQ(stored(checkout::supno, checkout::cashino == "W1"), "S2");
    EXPECT_EQ(stored(checkout::supno, checkout::cashino == "0000"), "S1");

    // State 2 is a cashed cheque. It is written straight to the store, as if a cashing run had
    // taken the cheque after the advance was saved.
    transacted(store, [&] { store.update(checkout::table, {{checkout::outchk, 2}}, checkout::cashino == "0000"); });
    // The advance's cheque part may still be raised to 800, but the cashed cheque keeps its 700
    // and its state.
    clerk.keys("{Alt+E}").fill("chkpay", "800").keys("{F3}");
    EXPECT_EQ(stored(checkout::outchk, checkout::cashino == "0000"), 2);
    EXPECT_EQ(stored(checkout::amount, checkout::cashino == "0000"), 700);

    // The closing date is put on the very day of the payment, which checks that the closing day
    // itself is closed too.
    settings.set(setting::closingDate, firm.session.today());
    const QString closed = firm.session.format(firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    EXPECT_EQ(store.count(from(prein::table)), 1);
}

TEST_F(SupplierAdvances, OpenedWithASuppliersFactsANewAdvanceStartsForThemInTheirCurrencyAndRate) {
    // Opened with these options the form is already adding, so no {Alt+A} is needed before the
    // fields are filled.
    clerk.open("prein", {.options = {{"partner", "S2"}, {"curtype", "USD"}, {"exrate", 30}}});
    EXPECT_EQ(clerk.text("supno"), "S2");
    EXPECT_EQ(clerk.text("supname"), "東南鋼鐵");
    EXPECT_EQ(clerk.text("curtype"), "USD");
    clerk.fill("cashpay", "10").fill("pono", "P2");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The supplier's balance and the order are kept in home currency: 10 at a rate of 30 gives
    // 300, and P2 has 5000 - 300 = 4700 left. The balance in sprepay stays in the advance's own
    // currency, 10 USD.
    EXPECT_EQ(stored(sup::prepay, sup::supno == "S2"), 300);
    EXPECT_EQ(balances(), "S2:USD=10");
    EXPECT_EQ(order("P2"), "300 4700 N");
}

TEST_F(SupplierAdvances, TheNumberFollowsTheStoredPaymentsOfItsDateWhereThePeriodTableLagsBehind) {
    clerk.open("prein").keys("{Alt+A}");
    // The first eight characters stand for the date and the last two count within it.
    const QString prefix = clerk.text("cashino").left(8);
    EXPECT_EQ(clerk.text("cashino"), prefix + "01");
    // Both rows arrive while the form is open with number 01 showing. The period table says 03 but
    // a payment 07 is on file, so saving has to go past the higher of the two.
    firm.add(preiseqno::table, {{preiseqno::seqno, prefix + "03"}});
    firm.add(prein::table, {{prein::cashino, prefix + "07"}, {prein::datadate, firm.session.today()}});
    clerk.fill("supno", "S1").fill("cashpay", "10");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The number shown at the start was provisional. Saving replaces it with 07 + 1 = 08 and
    // brings the period table up to the same number.
    EXPECT_EQ(clerk.text("cashino"), prefix + "08");
    EXPECT_EQ(stored(preiseqno::seqno), prefix + "08");
}

TEST_F(SupplierAdvances, APaymentPrintsWithItsCashAndChequeParts) {
    // The advance is written straight to the store and no cheque row goes with it, so the K5 and
    // the account on the printout come from the advance itself.
    firm.add(prein::table, {{prein::cashino, "0113031501"},
                            {prein::datadate, firm.session.today()},
                            {prein::supno, "S1"},
                            {prein::cashpay, 300},
                            {prein::chkpay, 200},
                            {prein::preamt, 500},
                            {prein::checkno, "K5"},
                            {prein::accno, "A1"}});
    clerk.open("prein").keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pprein");
    EXPECT_EQ(clerk.text("cashino"), "0113031501");
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    // One row for the 300 in cash and one for the 200 by cheque.
    EXPECT_EQ(firm.outputs[0].report.rows.size(), 2);
    const QString printed = firm.outputs[0].texts().join("|");
    for (const char* text : {"預付款單", "0113031501", "大華五金", "預付期票", "K5", "台銀城中", "合計預付"})
        EXPECT_TRUE(printed.contains(text)) << text;
    // A picture of the printout is written only when the variable names a folder for it; an
    // ordinary run leaves no file.
    if (qEnvironmentVariableIsSet("QNVEX_PICTURES"))
        firm.outputs[0].savePng(qEnvironmentVariable("QNVEX_PICTURES") + "/rpprein.png");
}

} // namespace
} // namespace qnvex::accounts
