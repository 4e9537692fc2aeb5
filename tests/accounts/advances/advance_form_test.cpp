/*
 * Drives the advance forms as a clerk would, by keys, fields and expected messages, then reads the
 * tables to check what a save, an edit or a delete posted. An advance moves the partner's balance
 * in the home currency, a balance per currency, the order that it pays towards and the cheque
 * register, so the tests compare these after each step. The fixture supplies one small set of
 * books that the tests add to. Questions are announced with `expect` before the key or entry that
 * raises them, so that order matters. The clash between two workstations is one shared routine,
 * run for customers and suppliers, on the fixture's store and on a server database.
 */
#include "accounts/forms.h"
#include "core/session/activity_log.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/saving/save.h"
#include "trade/settlement/advance.h"

namespace qnvex::accounts {
namespace {

// Amounts have no decimals here, which is why the forms show "3,000" and the sums below are whole
// numbers.
struct AdvanceForms : ClerkAt<&trade::registerForms, &registerForms> {
    AdvanceForms() {
        settings.set(setting::amountDecimals, 0);
        settings.set(setting::documentsHaveCurrency, true);
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "大同行"},
                              {ctm::attention, "王先生"},
                              {ctm::salesno, "S9"},
                              {ctm::deptno, "D1"}});
        // A second customer, so that a cheque can belong to somebody other than the advance's C1.
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "小林"}});
        firm.add(salc::table, {{salc::salcno, "O1"}, {salc::ctmno, "C1"}, {salc::tamount, 5000}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}});
        firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G1"}, {sitem::tradeqty, 12}});
    }

    // Without a condition the answer is unambiguous while the table holds a single row, as `salc`
    // does here; a test that adds rows must pass `where`.
    template <class T>
    T stored(const Column<T>& column, const Condition& where = {}) {
        return store.value(column, from(tableOf(column)).where(where));
    }
    /// An advance of 1,000 is opened for edit; meanwhile another workstation corrects it to 800. The clerk's save of
    /// the copy brought in is refused and the correction stands.
    void correctedMeanwhile(const QString& form, Store& books) {
        // The form's name picks the ledger, and with it the partner table and the key field; both
        // ledgers need a partner C1.
        const bool ofCustomers = form == "preout";
        const trade::Ledger& ledger = ofCustomers ? trade::receivables() : trade::payables();
        // Finds the ledger's own counterpart of a `preout` column, so the same steps serve
        // `prein`.
        const auto own = [&](const Column<Decimal>& column) { return ledger.of(ledger.advances, column); };
        clerk.open(form).keys("{Alt+A}").fill(ofCustomers ? "ctmno" : "supno", "C1").fill("cashpay", "1000");
        clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
        const QString number = clerk.text("cashino");
        clerk.keys("{Alt+E}").fill("rem", "改過");

        // Loaded after the clerk's {Alt+E}: the clerk's copy still says 1,000 when the store goes
        // to 800. Loading and saving before that key would leave nothing stale to refuse.
        const trade::DocumentKind kind = trade::advanceKind(ledger);
        trade::Document corrected = *trade::load(books, kind, number);
        // No form adds up the payments here, so the total is set together with the cash.
        corrected.header.set(own(preout::cashpay), 800).set(own(preout::preamt), 800);
        trade::save(firm.session.books(), kind, corrected);

        // An advance's saves are not in the activity log, so the refusal cannot say who saved it or when.
        ASSERT_FALSE(lastLogged(firm.session.books(), kind.caption, number, "COMMIT"));
        clerk.expect(kind.documentName + " " + number + " 已被其他使用者變更,請放棄後重新修改").keys("{F3}");
        EXPECT_EQ(books.value(own(preout::preamt), from(ledger.advances)), 800);
        EXPECT_EQ(ofCustomers ? books.value(ctm::prepay, from(ctm::table).where(ctm::ctmno == "C1"))
                              : books.value(sup::prepay, from(sup::table).where(sup::supno == "C1")),
                  800);
    }

    // What is paid, what is unpaid and the settled mark of the one order on file: 3000 paid of
    // 5000 reads "3000 2000 N".
    QString order() {
        return stored(salc::moneypay).toString() + " " + stored(salc::unpay).toString() + " " +
               stored(salc::clspremark);
    }
};

TEST_F(AdvanceForms, AnAdvanceWithAChequeMovesTheBalanceTheOrderAndTheChequeAndItsDeleteTakesThemBack) {
    // A cheque of that number came with a write-off already: it stays that write-off's.
    firm.add(checkin::table, {{checkin::checkno, "K100"},
                              {checkin::cashino, "R1"},
                              {checkin::ctmno, "C2"},
                              {checkin::amount, 700},
                              {checkin::paybank, "土銀"}});
    clerk.open("preout").keys("{Alt+A}");
    const QString number = clerk.text("cashino");
    EXPECT_EQ(number.size(), 10);
    EXPECT_TRUE(number.endsWith("01"));
    EXPECT_FALSE(clerk.canUse("cashino"));
    EXPECT_EQ(clerk.cursor(), "datadate");
    clerk.keys("{Enter}").fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("ctmname"), "大同行");
    EXPECT_EQ(clerk.text("attention"), "王先生");
    clerk.fill("curtype", "NTD").fill("exrate", "1").fill("cashpay", "1000").fill("chkpay", "2000");
    EXPECT_EQ(clerk.text("preamt"), "3,000");
    clerk.fill("salcno", "O1");
    clerk.click("orderlines");
    EXPECT_TRUE(clerk.text("rem").startsWith("G1,螺絲,12.00"));

    // Two questions come from one entry, in this order: K100 is already on file, and it is there
    // under C2 while the advance is for C1.
    clerk.expect("此支票號碼已存在,確認嗎?", Answer::yes)
        .expect("此支票號碼的客戶名稱與預收款的客戶不同,確認嗎?", Answer::yes)
        .fill("checkno", "K100");
    // Nobody typed the bank; it comes from the cheque already registered.
    EXPECT_EQ(clerk.text("paybank"), "土銀");
    // The cheque's amount is made to agree with the 2000 in `chkpay`.
    clerk.click("amount").fill("amount", "2000");
    clerk.photograph("preout");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row advance = *store.first(from(preout::table));
    EXPECT_EQ(advance[preout::cashino], number);
    // The salesperson was not entered either; it is the customer's S9.
    EXPECT_EQ(advance[preout::salesno], "S9");
    EXPECT_EQ(advance[preout::rem], "G1,螺絲,12.00\r");
    EXPECT_EQ(stored(ctm::prepay, ctm::ctmno == "C1"), 3000);
    EXPECT_EQ(stored(cprepay::prepay), 3000);
    EXPECT_EQ(order(), "3000 2000 N");
    EXPECT_EQ(stored(checkin::amount, checkin::cashino == "R1"), 700);
    // The advance's cheque is registered under "0000", not under the advance's number, so the two
    // K100 rows are told apart by `cashino`.
    EXPECT_EQ(stored(checkin::amount, checkin::cashino == "0000"), 2000);
    EXPECT_EQ(stored(checkin::ctmno, checkin::cashino == "0000"), "C1");

    // The edit pays the whole order. Passing the customer keeps the salesperson that the clerk chose.
    clerk.keys("{Alt+E}").fill("salesno", "S7").fill("ctmno", "C1").fill("cashpay", "3000");
    EXPECT_EQ(clerk.text("salesno"), "S7");
    EXPECT_EQ(clerk.text("preamt"), "5,000");
    clerk.keys("{F3}");
    EXPECT_EQ(order(), "5000 0 Y");
    EXPECT_EQ(stored(ctm::prepay, ctm::ctmno == "C1"), 5000);

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(store.count(from(preout::table)), 0);
    EXPECT_EQ(stored(ctm::prepay, ctm::ctmno == "C1"), 0);
    EXPECT_EQ(stored(cprepay::prepay), 0);
    EXPECT_EQ(order(), "0 5000 N");
    // The delete removes the advance's own K100 and leaves the one of R1, though the cheque number
    // is the same.
    EXPECT_EQ(store.count(from(checkin::table)), 1);
    EXPECT_EQ(stored(checkin::cashino), "R1");
}

TEST_F(AdvanceForms, FromASalesSlipANewAdvanceStartsForItsCustomerCurrencyAndRate) {
    settings.set(setting::salesShowsAdvanceReceipt, true);
    clerk.open("preout", {.options = {{"partner", "C1"}, {"slip", "T0001"}, {"curtype", "USD"}, {"exrate", 30}}});
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("otradeno"), "T0001");
    EXPECT_EQ(clerk.text("curtype"), "USD");
    EXPECT_EQ(clerk.text("exrate"), "30");
    EXPECT_FALSE(clerk.canUse("otradeno"));
    clerk.fill("cashpay", "10");
    // Going on starts a plain new advance.
    clerk.expect("存檔完成,是否繼續", Answer::yes).keys("{F3}");
    EXPECT_EQ(clerk.text("ctmno"), "");
    EXPECT_EQ(clerk.text("curtype"), "NTD");
    // The customer's balance is in the home currency, 10 at rate 30, while `cprepay` keeps the 10
    // in USD.
    EXPECT_EQ(stored(ctm::prepay, ctm::ctmno == "C1"), 300);
    EXPECT_EQ(stored(cprepay::prepay, cprepay::curtype == "USD"), 10);
    EXPECT_EQ(stored(preout::otradeno), "T0001");
}

TEST_F(AdvanceForms, AnEmptyDateIsAskedAboutAndAClosedDayRefusesTheEdit) {
    clerk.open("preout").keys("{Alt+A}");
    clerk.expect("收款日期未輸入", Answer::ok).fill("datadate", "");
    EXPECT_EQ(clerk.cursor(), "datadate");
    // Answering Cancel does not make the empty date acceptable: {F3} raises the message again and
    // no advance is stored.
    clerk.expect("收款日期未輸入", Answer::cancel).keys("{Enter}");
    clerk.expect("收款日期未輸入").keys("{F3}");
    EXPECT_EQ(store.count(from(preout::table)), 0);

    clerk.fill("datadate", firm.session.format(firm.session.today()));
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(store.count(from(preout::table)), 1);
    // The closing date equals the advance's date, the boundary case: a day is closed from the
    // closing date itself backwards.
    settings.set(setting::closingDate, firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(firm.session.format(firm.session.today())))
        .keys("{Alt+E}");
}

TEST_F(AdvanceForms, AnEditOfACopyThatAnotherWorkstationCorrectedMeanwhileIsRefused) {
    // The supplier shares the number C1 with the customer, as correctedMeanwhile() looks up either
    // by it.
    firm.add(sup::table, {{sup::supno, "C1"}, {sup::supname, "大華五金"}});
    for (const char* form : {"preout", "prein"}) {
        SCOPED_TRACE(form);
        // Both passes can share one store because each ledger has its own advances and partner
        // balance, so each finds 800.
        correctedMeanwhile(form, store);
    }
}

TEST_F(AdvanceForms, OnTheServerRouteAnEditOfACopyCorrectedMeanwhileIsRefused) {
    NEEDS_TEST_SERVER();
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    // The fixture filled other books than this new database, so the partners are entered again;
    // their numbers are enough for the steps that follow.
    transacted(books, [&] {
        books.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1"));
        books.insert(sup::table, Row(sup::table).set(sup::supno, "C1"));
    });
    for (const char* form : {"preout", "prein"}) {
        SCOPED_TRACE(form);
        correctedMeanwhile(form, books);
    }
}

} // namespace
} // namespace qnvex::accounts
