/*
 * Works the registers of received and issued cheques through their forms: entry, edit, search, the
 * cashing runs, and the handing of cheques to an account for collection. State, account and dates
 * are checked in the store after the forms have saved, and some tests change a row directly
 * between listing and saving to play a second workstation. The fixture's helpers add a cheque and
 * return its row, and `stored` later reads that same row by its id. A cheque is outstanding in
 * state 1, and a cashing run takes it to 2. Refusals by the closing date, by the receipt a cheque
 * belongs to and by an advance are covered too.
 */
#include "accounts/forms.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/preout.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/first_page.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Cheques : testing::Test {
    Cheques() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電工程行"}});
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
        firm.add(account::table,
                 {{account::accno, "B1"}, {account::accname, "台灣銀行中山分行"}, {account::bkaccno, "001-22"}});
    }

    // The entry date is fixed at 1 May 2025 whatever the due date, so tests can tell which of the
    // two a rule goes by. Without `account` and `handed` the cheque has not been handed over for
    // collection.
    Row received(const char* number, int state, Date due, const char* account = "", Date handed = {}) {
        return firm.add(checkin::table, {{checkin::checkno, number},
                                         {checkin::cashino, "0000"},
                                         {checkin::ctmno, "C1"},
                                         {checkin::amount, 1000},
                                         {checkin::cashdate, due},
                                         {checkin::datadate, Date(2025, 5, 1)},
                                         {checkin::outchk, state},
                                         {checkin::accno, account},
                                         {checkin::wdatadate, handed}});
    }
    Row issued(const char* number, int state, Date due) {
        return firm.add(checkout::table, {{checkout::checkno, number},
                                          {checkout::supno, "S1"},
                                          {checkout::amount, 500},
                                          {checkout::cashdate, due},
                                          {checkout::outchk, state}});
    }
    // Looks the row up by id and not by cheque number, because two cheques may bear the same
    // number.
    template <class T>
    T stored(const TableDef& table, const Row& row, const Column<T>& column) {
        return store.value(column, from(table).where(rowId(table) == row.id()));
    }

    // Members are built in the order they are declared: the store reference and the clerk both
    // need the firm, so it has to stay first.
    TestFirm firm;
    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    accounts::registerForms(forms);
                }};
};

TEST_F(Cheques, AChequeEnteredByHandIsInHandTillCashedAndItsNumberIsRefusedAgain) {
    received("A100", 1, Date(2025, 6, 1));
    clerk.open("checkin").keys("{Alt+A}");
    EXPECT_EQ(clerk.cursor(), "checkno");
    EXPECT_EQ(clerk.text("cashino"), "0000");
    // The refusal comes on leaving the box, and the cursor stays there with the old text. The
    // {Ctrl+A} below selects that text so that A200 replaces it.
    clerk.expect("此編號已存在檔內").keys("A100{Enter}");
    EXPECT_EQ(clerk.cursor(), "checkno");
    // The due date is passed over empty. The 3 is a number of days: the expected date is stored as
    // the due date plus three.
    clerk.keys("{Ctrl+A}A200{Enter}{Enter}{Enter}3{Enter}").fill("ctmno", "C1").keys("{Enter}");
    EXPECT_EQ(clerk.text("ctmname"), "永和水電工程行");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}").photograph("checkin");
    const auto cheque = store.first(from(checkin::table).where(checkin::checkno == "A200"));
    ASSERT_TRUE(cheque);
    EXPECT_EQ((*cheque)[checkin::outchk], 1);
    EXPECT_EQ((*cheque)[checkin::cashino], "0000");
    // An empty due date is saved as today, not left empty, so the cashing run below can find the
    // cheque by date.
    EXPECT_EQ((*cheque)[checkin::cashdate], firm.session.today()); // entered empty
    EXPECT_EQ((*cheque)[checkin::pcashdate], firm.session.today().addDays(3));

    // The cashing run lists it on its due date, as it does a receipt's cheque.
    clerk.open("ckcashin").fill("chkdate", firm.session.format(firm.session.today())).keys("{Alt+O}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("A100", "A200"));
}

TEST_F(Cheques, AnIssuedChequeEnteredByHandIsOutstandingTillCashed) {
    clerk.open("checkout").keys("{Alt+A}");
    // No state is typed; saving a new cheque gives it state 1 by itself.
    clerk.fill("checkno", "P300").fill("supno", "S1").expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_EQ(store.value(checkout::outchk, from(checkout::table).where(checkout::checkno == "P300")), 1);
}

TEST_F(Cheques, AChequeThatAReceiptRecordedIsEditedHereAndABankQueryClosedWithoutAChoiceEmptiesItsBank) {
    Row cheque = received("A100", 1, Date(2025, 6, 1));
    // The helper files a cheque under "0000". Giving it a receipt's number and a paying bank makes
    // it look like one that a receipt recorded.
    transacted(store, [&] {
        store.update(checkin::table, {{checkin::cashino, "R0001"}, {checkin::paybank, "台灣銀行"}},
                     rowId(checkin::table) == cheque.id());
    });
    clerk.open("checkin");
    EXPECT_EQ(clerk.text("cashino"), "R0001");
    EXPECT_FALSE(clerk.canUse("tbanksfmt")); // only while editing
    EXPECT_FALSE(clerk.canUse("ctmsfmt"));
    // The cheque is still outstanding, so even the receipt's number may be changed here. The next
    // test shows what a cashed one refuses.
    clerk.keys("{Alt+E}").fill("cashino", "0000").keys("{Enter}");
    // Leaving the bank query with {Esc} counts as choosing nothing, and that clears the bank typed
    // before. The save below stores the empty value.
    clerk.click("tbanksfmt").keys("{Esc}");
    EXPECT_EQ(clerk.text("paybank"), "");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_EQ(stored(checkin::table, cheque, checkin::cashino), "0000");
    EXPECT_EQ(stored(checkin::table, cheque, checkin::paybank), "");
}

// What the bank paid stays as the receipt paid it; an advance's cheque goes only with its advance.
TEST_F(Cheques, ACashedChequeKeepsWhatItsReceiptPaidAndAnAdvancesChequeStays) {
    firm.add(cashin::table, {{cashin::cashino, "R0001"}, {cashin::ctmno, "C1"}});
    const Row cheque = received("A100", 2, Date(2025, 6, 1));
    transacted(store, [&] {
        store.update(checkin::table, {{checkin::cashino, "R0001"}}, rowId(checkin::table) == cheque.id());
    });
    // The changed amount can be typed; the refusal comes at the save. The form then stays in edit
    // with 900 in the box while the store still holds 1000.
    clerk.open("checkin").keys("{Alt+E}").fill("amount", "900").keys("{Enter}");
    clerk.expect("此支票屬於收款單 R0001,已兌現,支票號碼、票面金額及對象不可變更")
        .keys("{Alt+S}")
        .photograph("checkin-cashed");
    EXPECT_EQ(stored(checkin::table, cheque, checkin::amount), 1000);
    // With the amount back at 1000 the save goes through, so a cashed cheque can still have its
    // remark changed.
    clerk.fill("amount", "1000").keys("{Enter}").fill("rem", "已入帳");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_EQ(stored(checkin::table, cheque, checkin::rem), "已入帳");

    clerk.keys("{Alt+C}");
    // An empty condition matches all rows, so the register is cleared and the form opened next
    // stands on the advance's cheque.
    transacted(store, [&] { store.remove(checkin::table, Condition()); });
    // The cheque itself says "0000" and does not name the advance. The advance refers to it by
    // cheque number and customer.
    firm.add(preout::table, {{preout::cashino, "P0001"}, {preout::ctmno, "C1"}, {preout::checkno, "A200"}});
    const Row advances = received("A200", 1, Date(2025, 6, 1));
    clerk.open("checkin").expect("此支票屬於預收款 P0001,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(store.any(from(checkin::table).where(rowId(checkin::table) == advances.id())));
}

TEST_F(Cheques, TheClosingDateRefusesEditDeleteAndSaveOfAChequeOnOrBeforeItOrWithoutADate) {
    const Row cheque = received("A100", 1, Date(2025, 6, 1));
    // The due date, 1 June, lies after this closing date and the entry date, 1 May, before it. The
    // refusals therefore go by the entry date. The messages show the year as 2025 - 1911 = 114.
    firm.settings.set(setting::closingDate, Date(2025, 5, 31));
    clerk.open("checkin");
    clerk.expect("日期小於或等於關帳日(114.05.31)無法修改").keys("{Alt+E}");
    clerk.expect("日期小於或等於關帳日(114.05.31)無法刪除").keys("{Alt+D}");
    // The new cheque is given a number but no date, and an empty date is refused like one within
    // the closed period.
    clerk.keys("{Alt+A}A300{Enter}").expect("日期小於或等於關帳日(114.05.31)無法存檔").keys("{Alt+S}");
    EXPECT_FALSE(store.any(from(checkin::table).where(checkin::checkno == "A300")));
    EXPECT_EQ(stored(checkin::table, cheque, checkin::outchk), 1);
}

TEST_F(Cheques, AnIssuedChequeTakesThePayeeFromTheSupplierAndTheReceivedRegisterDoesNotBlockItsNumber) {
    // The same number in the received register; the issued cheque saved below as A100 must not be
    // refused for it.
    received("A100", 1, Date(2025, 6, 1));
    clerk.open("checkout");
    EXPECT_FALSE(clerk.canUse("supssfmt")); // only while editing
    clerk.keys("{Alt+A}{Shift+Tab}");
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(firm.session.today()));
    clerk.fill("checkno", "A100").keys("{Enter}").fill("supno", "S1").keys("{Enter}");
    EXPECT_EQ(clerk.text("chksname"), "大同五金行");
    // Leaving the supplier box empty clears the payee as well, so a name from an earlier choice
    // does not stay on the cheque.
    clerk.fill("supno", "").keys("{Enter}");
    EXPECT_EQ(clerk.text("chksname"), "");
    clerk.fill("supno", "S1").keys("{Enter}");
    // Closing the query without a choice empties the supplier, but the payee follows only when the
    // supplier box is left, so for a moment the two do not agree.
    clerk.click("supssfmt").keys("{Esc}");
    EXPECT_EQ(clerk.text("supno"), "");
    EXPECT_EQ(clerk.text("chksname"), "大同五金行"); // until the box is left
    clerk.fill("supno", "S1").keys("{Enter}").photograph("checkout");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_EQ(store.value(checkout::chksname, from(checkout::table).where(checkout::checkno == "A100")), "大同五金行");
}

TEST_F(Cheques, TheSearchHandsBackATypedNumberOrListsThePeriodByItsDateAndAnUnknownNumberEndsOnTheLast) {
    received("A100", 1, Date(2025, 6, 1));
    received("A300", 1, Date(2025, 8, 1));
    // A200 gets an entry date in January while the others keep 1 May. By due date it lies between
    // the other two, by entry date it comes first.
    Row late = received("A200", 1, Date(2025, 7, 1));
    transacted(store, [&] {
        store.update(checkin::table, {{checkin::datadate, Date(2025, 1, 5)}}, rowId(checkin::table) == late.id());
    });
    clerk.open("checkin").keys("{Alt+R}");
    EXPECT_EQ(clerk.text("cashdate"), "114.06.01");
    EXPECT_EQ(clerk.text("cashdate_to"), "114.08.01");
    clerk.keys("{F2}");
    EXPECT_EQ(clerk.formName(), "seekchkin");
    // No cheque has this number. The register then stands on A300, the last of the three by
    // number, and no message is raised.
    clerk.keys("{Esc}").fill("checkno", "ZZZ").keys("{F3}");
    EXPECT_EQ(clerk.text("checkno"), "A300");

    // Changing the kind of date fills the period anew: the start moves from the earliest due date
    // to the earliest entry date, 5 January.
    clerk.keys("{Alt+R}").click("qtype").keys("{Right}");
    EXPECT_EQ(clerk.text("cashdate"), "114.01.05");
    clerk.fill("cashdate_to", "114.01.31").keys("{F3}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("A200"));
    // The first {F3} listed the period; this one hands the listed cheque back to the register.
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.text("checkno"), "A200");
}

TEST_F(Cheques, CashingListsTheOutstandingChequesDueTicksThemAndPassesOverOneVoidedMeanwhile) {
    // A run to 30 June lists the first, third and fourth of these. The twin has bounced, A400 is
    // due a day after the run's date and A500 has no state.
    const Row due = received("A100", 1, Date(2025, 6, 1));
    const Row twin = received("A100", 3, Date(2025, 6, 1)); // the same number, bounced
    const Row left = received("A200", 1, Date(2025, 6, 10));
    const Row voided = received("A300", 1, Date(2025, 6, 20));
    received("A400", 1, Date(2025, 7, 1));
    received("A500", 0, Date(2025, 6, 1));
    clerk.open("ckcashin");
    EXPECT_FALSE(clerk.canUse("savebtn"));
    clerk.fill("chkdate", "114.06.30").keys("{Alt+O}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("A100", "A200", "A300"));
    EXPECT_THAT(clerk.column("ticked"), ElementsAre("1", "1", "1"));
    EXPECT_EQ(clerk.cursor(), "ticked@0");
    // The due cheques come ticked. The space takes the tick off the second row, A200, so the save
    // must leave it outstanding.
    clerk.keys("{Down} ");
    EXPECT_EQ(clerk.cell(1, "ticked"), "0");
    // Changes A300 after it was listed and ticked, as another workstation could. The save has to
    // look at the state again and not rely on the list.
    transacted(store, [&] {
        store.update(checkin::table, {{checkin::outchk, 3}}, rowId(checkin::table) == voided.id());
    });
    // The first message names the cheque passed over, and the others are still saved. Answering
    // yes empties the list for another run.
    clerk.expect("下列支票已被其他使用者變更,未予處理:\nA300").expect("存檔完成,是否繼續", Answer::yes);
    clerk.keys("{Alt+S}");
    EXPECT_EQ(stored(checkin::table, due, checkin::outchk), 2);
    // The twin shares its number with the cheque just cashed, so the save must go by the row and
    // not by the number.
    EXPECT_EQ(stored(checkin::table, twin, checkin::outchk), 3);
    EXPECT_EQ(stored(checkin::table, left, checkin::outchk), 1);
    EXPECT_EQ(stored(checkin::table, voided, checkin::outchk), 3);
    EXPECT_TRUE(clerk.column("checkno").isEmpty());
    EXPECT_FALSE(clerk.canUse("savebtn"));

    // A100 is cashed by now and A200 is due on the 10th, so nothing outstanding is left up to 5
    // June.
    clerk.fill("chkdate", "114.06.05").expect("無此期間資料").keys("{Alt+O}");
    EXPECT_EQ(clerk.cursor(), "chkdate");
}

TEST_F(Cheques, IssuedChequesAreCashedInTheirOwnRegisterOnTheDayOfTheRun) {
    const Row cheque = issued("P100", 1, Date(2025, 6, 1));
    const Row transferred = issued("P200", 1, Date(2025, 6, 2));
    transacted(store, [&] {
        // P200 already has a day of transfer before the run, which the run must not overwrite.
        store.update(checkout::table, {{checkout::indate, Date(2025, 6, 3)}},
                     rowId(checkout::table) == transferred.id());
    });
    // A received cheque with the number of an issued one; the last check shows that it stays
    // outstanding.
    received("P100", 1, Date(2025, 6, 1));
    clerk.open("ckcashou").fill("chkdate", "114.06.30").keys("{Alt+O}");
    EXPECT_THAT(clerk.column("supname"), ElementsAre("大同五金行", "大同五金行"));
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{Alt+S}");
    EXPECT_EQ(stored(checkout::table, cheque, checkout::outchk), 2);
    // The day it was cashed, unless a day of transfer was typed already.
    EXPECT_EQ(stored(checkout::table, cheque, checkout::indate), Date(2025, 6, 30));
    EXPECT_EQ(stored(checkout::table, transferred, checkout::indate), Date(2025, 6, 3));
    EXPECT_EQ(store.value(checkin::outchk, from(checkin::table)), 1);
}

TEST_F(Cheques, CollectionHandsTheTickedChequesToAnAccountUnlessAnotherWorkstationDidMeanwhile) {
    // A100 is cashed already and is still offered: the choice goes by whether a cheque was handed
    // over, not by its state. A400 is left out for its account and A500 for its date of handing
    // over, either being enough.
    const Row first = received("A100", 2, Date(2025, 6, 1));
    const Row second = received("A200", 1, Date(2025, 6, 5));
    const Row other = received("A300", 1, Date(2025, 6, 9));
    received("A400", 1, Date(2025, 6, 1), "B1");
    received("A500", 1, Date(2025, 6, 1), "", Date(2025, 6, 2));
    clerk.open("ckcasha").fill("accno", "B1").keys("{Enter}");
    EXPECT_EQ(clerk.text("bkaccno"), "001-22");
    EXPECT_EQ(clerk.text("accname"), "台灣銀行中山分行");
    clerk.fill("wdatadate", "114.06.30").keys("{Alt+O}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("A100", "A200", "A300"));
    // Here the ticks start empty, unlike in the cashing run, so cheques are picked one by one.
    EXPECT_THAT(clerk.column("ticked"), ElementsAre("0", "0", "0"));
    // Ticks the first row and then, two rows down, the third: A100 and A300.
    clerk.keys(" {Down}{Down} ");
    // The list is printed before the save, from the ticks on the form, so it has two of the three
    // cheques. The ticks are still there for the save that follows.
    clerk.keys("{Alt+P}").photograph("pckcasha").keys("{Alt+V}{Alt+H}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_THAT(firm.outputs[0].report.rows.size(), 2);
    EXPECT_EQ(firm.outputs[0].report.rows[0][checkin::checkno], "A100");
    const QString printed = firm.outputs[0].texts().join("\n");
    EXPECT_THAT(printed.toStdString(), testing::HasSubstr("託收帳號: B1 台灣銀行中山分行"));
    EXPECT_THAT(printed.toStdString(), testing::HasSubstr("合計 2 張"));
    if (qEnvironmentVariableIsSet("QNVEX_PICTURES"))
        firm.outputs[0].savePng(qEnvironmentVariable("QNVEX_PICTURES") + "/rpckcasha.png");
    // Gives A300 a date of handing over while it stands ticked on the form, which makes it a
    // cheque that another workstation took.
    transacted(store, [&] {
        store.update(checkin::table, {{checkin::wdatadate, Date(2025, 6, 29)}}, rowId(checkin::table) == other.id());
    });
    clerk.expect("下列支票已被其他使用者變更,未予處理:\nA300").expect("存檔完成,是否繼續", Answer::no);
    clerk.keys("{Alt+S}");
    EXPECT_EQ(stored(checkin::table, first, checkin::accno), "B1");
    EXPECT_EQ(stored(checkin::table, first, checkin::wdatadate), Date(2025, 6, 30));
    // Handing over sets the account and the date but leaves the state alone.
    EXPECT_EQ(stored(checkin::table, first, checkin::outchk), 2);
    EXPECT_EQ(stored(checkin::table, second, checkin::accno), "");
    EXPECT_EQ(stored(checkin::table, other, checkin::wdatadate), Date(2025, 6, 29));
    // The other workstation set a date without an account, and the account from this form must not
    // be mixed into its row.
    EXPECT_EQ(stored(checkin::table, other, checkin::accno), "");

    // By itself the list prints again what was handed to an account.
    clerk.open("pckcasha").fill("accno", "B1").keys("{Enter}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 2u);
    // The reprint goes by the account alone, so A500, which has a date but no account, is not in
    // it.
    EXPECT_EQ(firm.outputs[1].report.rows.size(), 2); // A100 and A400
    EXPECT_EQ(firm.outputs[1].report.variables["lcBankname"].toText(), "台灣銀行中山分行");
}

TEST_F(Cheques, TheListOfThoseHandedOverIsOnTheServerTheFilesAndComesAPartAtATime) {
    NEEDS_TEST_SERVER();
    received("A100", 2, Date(2025, 6, 1), "B1", Date(2025, 6, 30));
    received("A200", 1, Date(2025, 6, 5));
    received("A400", 1, Date(2025, 6, 1), "B1");
    received("A500", 1, Date(2025, 6, 3), "", Date(2025, 6, 2));
    // This cheque has no due date and a customer who is not on file. Both fields come out empty in
    // the list, but the row must be there with either kind of store.
    firm.add(checkin::table, {{checkin::checkno, "A600"}, {checkin::ctmno, "C9"}, {checkin::accno, "B1"}});
    // Takes the rows and the printed texts, once without an account and once for B1, into one
    // list. Comparing two such lists covers both the selection and the printout.
    const auto seen = [&] {
        QStringList found;
        for (const char* account : {"", "B1"}) {
            // Cleared before each run so that `at(0)` is the output of the run just made.
            firm.outputs.clear();
            clerk.open("pckcasha").fill("accno", account).keys("{Enter}{Alt+V}");
            for (const Row& row : firm.outputs.at(0).report.rows)
                found << row[checkin::checkno] + " " + row.value(checkin::cashdate.name).toText() + " " +
                             row[ctm::ctmname];
            found << firm.outputs.at(0).texts();
            clerk.keys("{Esc}");
        }
        return found;
    };
    const QStringList onFile = seen();
    // Without an account the list takes a cheque that has either an account or a date of handing
    // over: A100, A400, A500 and A600, which makes four. A200 has neither.
    EXPECT_THAT(onFile, testing::IsSupersetOf({"A500 2025-06-03 永和水電工程行", "A600  ", "合計 4 張"}));
    // The list from the files has to be taken before this move. From here on the firm works on the
    // server, and `server` is the store that counts the rows fetched.
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);

    // However many were handed over, the first page takes a part of them from the server.
    int numbered = 0;
    // Adds `more` cheques to those there already and gives the number of rows read from the server
    // until the first page stands. `numbered` runs on between calls, so the second batch starts at
    // M01200 and repeats no number.
    const auto firstPage = [&](int more) {
        std::vector<Row> cheques;
        for (int i = 0; i < more; ++i, ++numbered)
            cheques.push_back(Row(checkin::table)
                                  .set(checkin::checkno, QString("M%1").arg(numbered, 5, 10, QChar('0')))
                                  .set(checkin::ctmno, "C1")
                                  .set(checkin::accno, "B1")
                                  .set(checkin::cashdate, Date(2025, 7, 1).addDays(numbered % 20)));
        transacted(server, [&] { server.insertAll(checkin::table, cheques); });
        clerk.open("pckcasha");
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The calls run from left to right: the first sees 1200 added cheques, the second 1200 + 2400
    // = 3600. Both counts exceed the limit of 1000 below, so reading the whole list could not
    // pass.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    // A count of zero would mean that the rows were not measured at all, and the upper limits
    // would then prove nothing.
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 1000);
    EXPECT_LT(many, 1000);
}

} // namespace
} // namespace qnvex
