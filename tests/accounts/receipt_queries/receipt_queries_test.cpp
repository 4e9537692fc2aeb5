/*
 * Drives the query dialogs, lists and browse windows for customer write-offs, customer advances
 * and supplier advances, as a clerk would at the keyboard. A test first puts rows into a test
 * firm, then asks a form by name, fills fields and sends keys, and checks the listed columns and
 * the key handed back. An answer replaces the one before, so it is checked before the next form is
 * asked. The last test opens a carried-forward write-off as a document instead, and checks its
 * grids and that its editing buttons are off.
 */
#include "accounts/forms.h"
#include "masterdata/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hcashtrb.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// GoogleTest builds this anew for each test, so rows added by one test are not seen by another.
// Only C1 has an attention; C1 and C2 are the only customers on file, and tests use other numbers
// such as C9 where a name must come out blank.
struct ReceiptQueries : testing::Test {
    ReceiptQueries() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "甲公司"}, {ctm::attention, "王小明"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "乙公司"}});
    }

    // Serves both the live table and hcashin: the row is written with cashin's column names
    // whichever table is passed. A daysAgo of 1 dates the row yesterday, which puts it outside a
    // query left at its starting dates.
    void writeOff(const TableDef& table, const QString& number, const QString& customer, int total, int daysAgo = 0) {
        firm.add(table, {{cashin::cashino, number},
                         {cashin::datadate, today.addDays(-daysAgo)},
                         {cashin::ctmno, customer},
                         {cashin::totpay, total}});
    }
    // The amounts are fixed, 100 in cash and 50 by cheque making 150, and the tests check chkpay
    // and preamt against them. An empty order stands for an advance tied to no order.
    void advance(const QString& number, const QString& customer, const QString& order) {
        firm.add(preout::table, {{preout::cashino, number},
                                 {preout::datadate, today},
                                 {preout::ctmno, customer},
                                 {preout::salcno, order},
                                 {preout::cashpay, 100},
                                 {preout::chkpay, 50},
                                 {preout::preamt, 150}});
    }

    // Members are initialised in the order they are declared, and both today and clerk are built
    // from firm, so firm has to stay first.
    TestFirm firm;
    const Date today = firm.session.today();
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(ReceiptQueries, WriteOffsAreFoundByNumberOrByDateAndCustomerTheLiveBeforeThoseCarriedForward) {
    // Added out of number order, so that the lists below can only match if they are sorted.
    writeOff(cashin::table, "W2", "C1", 100);
    writeOff(cashin::table, "W1", "C2", 50);
    writeOff(cashin::table, "W3", "C1", 30, 1);
    // Earlier in number than every live one, and of the same day: it still comes after them.
    writeOff(hcashin::table, "H0", "C1", 70);

    // With nothing filled in, yesterday's W3 is missing from the list: both dates start at today.
    clerk.ask("cashinsfmt").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "lookcashin");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("W1", "W2", "H0"));
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("乙公司", "甲公司", "甲公司"));
    EXPECT_THAT(clerk.column("marked"), ElementsAre("", "", "*"));
    EXPECT_THAT(clerk.column("totpay"), ElementsAre("50", "100", "70"));
    // The list opens on its first row, W1, so one step down chooses W2.
    clerk.photograph("lookcashin").keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "W2");

    // The range takes both its ends; one that ends before it starts finds nothing.
    const QString yesterday = firm.session.format(today.addDays(-1));
    // W3 now leads although its number is the highest of the live ones: the date sorts before the
    // number, and H0 still follows them all.
    clerk.ask("cashinsfmt").fill("datadate", yesterday).keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("W3", "W1", "W2", "H0"));
    // Only the end is moved back, so the range runs from today to yesterday. Enter on the empty
    // list still gives an answer, with an empty key.
    clerk.keys("{Esc}").ask("cashinsfmt").fill("datadate_to", yesterday).keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), IsEmpty());
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "");

    clerk.ask("cashinsfmt").fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("ctmname"), "甲公司");
    // The click turns the carried-forward ones off, which drops H0 though it is C1's and of today.
    // W3 stays out by its date and W1 by its customer.
    clerk.click("history").keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("W2"));
    // A list closed without a choice hands back no number; a quit dialog hands back nothing at all.
    clerk.keys("{Esc}");
    // Asserted rather than expected, since the next line dereferences the answer.
    ASSERT_TRUE(clerk.answer());
    EXPECT_EQ(clerk.answer()->key, "");
    clerk.ask("cashinsfmt").keys("{Esc}");
    EXPECT_FALSE(clerk.answer());

    // A typed number wins over the dates and the customer, and shows its own.
    clerk.ask("cashinsfmt").fill("cashino", "W3");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmname"), "甲公司");
    EXPECT_FALSE(clerk.canUse("ctmno"));
    clerk.photograph("cashinsfmt").keys("{F3}");
    // W3 is dated yesterday, outside the starting range, yet F3 hands it back at once without a
    // list to choose from.
    EXPECT_EQ(clerk.answer()->key, "W3");
    clerk.ask("cashinsfmt").fill("cashino", "H0").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "H0");
    // The message has to be announced before the fill that raises it. The number is refused on
    // entry, so the cursor stays in the field.
    clerk.ask("cashinsfmt").expect("此編號不存在檔內").fill("cashino", "X9");
    EXPECT_EQ(clerk.cursor(), "cashino");
    clerk.keys("{Esc}");

    // The list begins at the key given, which leaves out W1, and takes no account of dates: W3 is
    // yesterday's.
    clerk.ask("seekcashin", {.key = "W2"});
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("W2", "W3"));
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("甲公司", "甲公司"));
    clerk.photograph("seekcashin").keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "W3");
}

TEST_F(ReceiptQueries, TheBrowseWindowsShowEveryDocumentWithTheNamesOfWhatItNames) {
    writeOff(cashin::table, "W1", "C1", 100);
    writeOff(cashin::table, "W2", "C9", 40);
    // The helper sets no case, department or salesman, so W1 gets them here. W2 keeps none, and
    // its customer C9 is not on file, so its four names must all be blank.
    transacted(firm.store, [&] {
        firm.store.update(cashin::table, {{cashin::caseno, "J1"}, {cashin::deptno, "D1"}, {cashin::salesno, "S1"}},
                          cashin::cashino == "W1");
    });
    firm.add(case_::table, {{case_::caseno, "J1"}, {case_::casename, "新廠工程"}});
    firm.add(dept::table, {{dept::deptno, "D1"}, {dept::deptname, "業務部"}});
    firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "林業務"}});

    // Here the key only places the cursor: W1 is still listed, and Enter with no step down returns
    // W2.
    clerk.ask("lookcashibrs", {.key = "W2"});
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("W1", "W2"));
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("甲公司", ""));
    EXPECT_THAT(clerk.column("casename"), ElementsAre("新廠工程", ""));
    EXPECT_THAT(clerk.column("deptname"), ElementsAre("業務部", ""));
    EXPECT_THAT(clerk.column("salesname"), ElementsAre("林業務", ""));
    clerk.photograph("lookcashibrs").keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "W2");

    advance("P1", "C1", "");
    clerk.ask("lookpreoutbrs");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("P1"));
    EXPECT_THAT(clerk.column("attention"), ElementsAre("王小明"));
    EXPECT_THAT(clerk.column("preamt"), ElementsAre("150"));
    clerk.photograph("lookpreoutbrs").keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "P1");
}

TEST_F(ReceiptQueries, AdvancesAreFoundByTheirOrderAloneWhenOneIsGivenElseByCustomerInNumberOrder) {
    firm.add(salc::table, {{salc::salcno, "S1"}, {salc::ctmno, "C1"}, {salc::datadate, today}});
    advance("P3", "C1", "");
    // Names the order of C1 but belongs to C2, which is what tells a search by order from one by
    // customer.
    advance("P2", "C2", "S1");
    advance("P1", "C1", "S1");
    advance("P4", "C7", "");

    clerk.ask("preoutsfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("P1", "P2", "P3", "P4"));
    // An advance of a customer who is not on file is listed with a blank name.
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("甲公司", "乙公司", "甲公司", ""));
    EXPECT_THAT(clerk.column("chkpay"), ElementsAre("50", "50", "50", "50"));
    clerk.photograph("lookpreout").keys("{Esc}");

    // P2 is listed despite the customer C1 being filled in, so the order alone decides. P3, also
    // C1's, has no order and is left out.
    clerk.ask("preoutsfmt").fill("ctmno", "C1").fill("salcno", "S1");
    clerk.photograph("preoutsfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("P1", "P2"));
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "P2");
    // Without an order the customer decides, and P1 is found although it has one.
    clerk.ask("preoutsfmt").fill("ctmno", "C1").keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("P1", "P3"));
    clerk.keys("{Esc}");

    // A number not on file is said so and handed back, for the form to show its last advance.
    clerk.ask("preoutsfmt").expect("此資料不在檔內").fill("cashino", "X9").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "X9");
    clerk.ask("preoutsfmt").fill("cashino", "P2");
    EXPECT_EQ(clerk.text("ctmname"), "乙公司");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "P2");

    clerk.ask("seekpreout", {.key = "P3"});
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("P3", "P4"));
    clerk.photograph("seekpreout").keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "P3");
}

TEST_F(ReceiptQueries, SupplierAdvancesAreFoundByNumberOrByDateAndSupplierInNumberOrder) {
    firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大華五金"}, {sup::attention, "陳小姐"}});
    firm.add(account::table, {{account::accno, "A1"}, {account::accname, "台銀城中"}});
    // Cheque numbers are derived from the document's, so F3 carries KF3. Every row is paid through
    // A1, while supplier S2 is never put on file.
    const auto paid = [&](const QString& number, const QString& supplier, int daysAgo) {
        firm.add(prein::table, {{prein::cashino, number},
                                {prein::datadate, today.addDays(-daysAgo)},
                                {prein::supno, supplier},
                                {prein::cashpay, 100},
                                {prein::chkpay, 50},
                                {prein::preamt, 150},
                                {prein::checkno, "K" + number},
                                {prein::accno, "A1"}});
    };
    paid("F3", "S1", 0);
    paid("F2", "S2", 0);
    paid("F1", "S1", 1);

    // Both dates start at today.
    clerk.ask("preinsfmt").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "lookprein");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("F2", "F3"));
    EXPECT_THAT(clerk.column("supname"), ElementsAre("", "大華五金"));
    EXPECT_THAT(clerk.column("chkpay"), ElementsAre("50", "50"));
    clerk.photograph("lookprein").keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "F3");
    // Widening the range to yesterday brings in F1, and the supplier then drops F2, which is S2's.
    clerk.ask("preinsfmt").fill("datadate", firm.session.format(today.addDays(-1))).fill("supno", "S1");
    EXPECT_EQ(clerk.text("supname"), "大華五金");
    clerk.photograph("preinsfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("F1", "F3"));
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.answer()->key, "");

    // A typed number shows its supplier and date and locks them.
    clerk.ask("preinsfmt").fill("cashino", "F1");
    EXPECT_EQ(clerk.text("supno"), "S1");
    EXPECT_FALSE(clerk.canUse("supno"));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "F1");
    // Unlike the write-off query, which holds the cursor on an unknown number, this one gives the
    // message and still answers with X9.
    clerk.ask("preinsfmt").expect("此資料不在檔內").fill("cashino", "X9").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "X9");

    clerk.ask("seekprein", {.key = "F2"});
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("F2", "F3"));
    clerk.photograph("seekprein").keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "F3");

    // No dates apply here, so yesterday's F1 is listed and, with no key given, is the row Enter
    // picks. F2's attention is blank because S2 is not on file.
    clerk.ask("lookpreinbrs");
    EXPECT_THAT(clerk.column("cashino"), ElementsAre("F1", "F2", "F3"));
    EXPECT_THAT(clerk.column("attention"), ElementsAre("陳小姐", "", "陳小姐"));
    EXPECT_THAT(clerk.column("accname"), ElementsAre("台銀城中", "台銀城中", "台銀城中"));
    clerk.photograph("lookpreinbrs").keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "F1");
}

TEST_F(ReceiptQueries, ACarriedForwardWriteOffIsShownWithWhatItSettledOnlyToBeLookedAt) {
    writeOff(hcashin::table, "H1", "C1", 170);
    // The settlement line holds only the slip's number and what was paid. The tamount of 120
    // checked below is stored on the slip in houtp, reached through T1.
    firm.add(hcashtra::table, {{hcashtra::cashino, "H1"}, {hcashtra::tradeno, "T1"}, {hcashtra::tpay, 120}});
    firm.add(houtp::table, {{houtp::tradeno, "T1"}, {houtp::tradedate, today.addDays(-30)}, {houtp::tamount, 120}});
    // The return is still among the live ones.
    firm.add(hcashtrb::table, {{hcashtrb::cashino, "H1"}, {hcashtrb::tradeno, "R1"}, {hcashtrb::cashmark, true}});
    firm.add(outback::table,
             {{outback::tradeno, "R1"}, {outback::tradedate, today.addDays(-20)}, {outback::tamount, 30}});
    firm.add(checkin::table,
             {{checkin::cashino, "H1"}, {checkin::checkno, "AB123"}, {checkin::amount, 80}, {checkin::outchk, 2}});

    clerk.open("hcashin", {.key = "H1"});
    EXPECT_EQ(clerk.text("cashino"), "H1");
    EXPECT_EQ(clerk.text("ctmname"), "甲公司");
    // Without a grid name the cell is read from the grid of slips; returns are in xbrowse2 and
    // cheques in xbrowse3.
    EXPECT_EQ(clerk.cell(0, "tradeno"), "T1");
    EXPECT_EQ(clerk.cell(0, "tamount"), "120");
    EXPECT_EQ(clerk.cell(0, "tradeno", "xbrowse2"), "R1");
    EXPECT_EQ(clerk.cell(0, "tamount", "xbrowse2"), "30");
    EXPECT_EQ(clerk.cell(0, "checkno", "xbrowse3"), "AB123");
    EXPECT_EQ(clerk.text("totpay"), "170");
    clerk.photograph("hcashin");
    // The name is streamed into the failure message, as the loop would otherwise not tell which
    // button could still be used.
    for (const char* action : {"newbtn", "editbtn", "delbtn"})
        EXPECT_FALSE(clerk.canUse(action)) << action;
}

} // namespace
} // namespace qnvex::accounts
