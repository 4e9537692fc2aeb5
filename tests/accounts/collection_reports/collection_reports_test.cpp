/*
 * Drives the receipts forms as a clerk would, typing into boxes and ticking options, then checks
 * the previewed rows, report variables and printed texts against write-offs whose results can be
 * worked out by hand. CollectionReports supplies customers and departments, and ReceiptsDetail
 * adds live and carried-forward write-offs with their slips, returns and a cheque. A test opens a
 * form, fills it, previews the layout it names, and reads the variables and texts of that preview
 * before making another. Two tests keep the books on a test server, one of them comparing its
 * report there with the one made from the local file.
 */
#include "accounts/forms.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hcashtrb.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

/// Customers A01 and B01, departments 01 and 02, whole amounts.
struct CollectionReports : ReportClerkOf<&registerForms> {
    // The history setting is made before a test opens its form, because the forms are expected to
    // read carried-forward write-offs too. A01 and B01 alone have customer records, so a write-off
    // of another code, such as C09 further down, is listed with a blank name.
    CollectionReports() {
        firm.settings.set(setting::historyTables, true);
        add(ctm::table, {{"ctmno", "A01"}, {"ctmname", "大同商行"}});
        add(ctm::table, {{"ctmno", "B01"}, {"ctmname", "永興行"}});
        add(dept::table, {{"deptno", "01"}, {"deptname", "業務部"}});
        add(dept::table, {{"deptno", "02"}, {"deptname", "門市部"}});
    }

    /// A write-off of cash, a cheque, a discount and others, whose total is their sum.
    void writeOff(const TableDef& table, const QString& number, int day, const QString& customer, const Values& more) {
        Values values{{"cashino", number}, {"datadate", march(day)}, {"ctmno", customer}, {"curtype", "NTD"}};
        // The caller's values follow the defaults, and the later entry for a column wins: W0,
        // given curtype USD below, is listed with USD and not NTD. Nothing is added up here, so
        // the caller must pass a totpay that agrees with its parts.
        values.insert(values.end(), more.begin(), more.end());
        add(table, values);
    }

    static Date march(int day) { return {2025, 3, day}; }

    QString text(const QString& name) const { return variable(name).toText(); }

    // An arrow key steps on from the option chosen at the time, so a second {Right} on the same
    // box reaches the third option.
    void choose(const QString& options, const QString& keys) { clerk.form().moveTo(options), clerk.keys(keys); }
};

/// W1 settles two slips, one of them gone since, and takes a cheque; W2 offsets a return and settles nothing; W3
/// takes nothing at all; H1, carried forward, settles an archived slip and offsets an archived return.
struct ReceiptsDetail : CollectionReports {
    ReceiptsDetail() {
        // The parts make up the total: 100 + 50 + 5 + 20 + 3 + 2 = 180. Tests of the totals rely
        // on this, so a changed part needs a changed totpay.
        writeOff(cashin::table, "W1", 5, "A01",
                 {{"cashpay", 100},
                  {"checkpay", 50},
                  {"dispay", 5},
                  {"ttpay", 20},
                  {"oth1pay", 3},
                  {"oth2pay", 2},
                  {"totpay", 180},
                  {"deptno", "01"}});
        writeOff(cashin::table, "W2", 4, "B01", {{"backpay", 30}, {"totpay", 30}, {"deptno", "02"}});
        // With neither lines nor a department, W3 belongs in the summary but not in the detail,
        // and shows which of the two a total was made from.
        writeOff(cashin::table, "W3", 6, "B01", {{"cashpay", 9}, {"totpay", 9}});
        writeOff(hcashin::table, "H1", 3, "A01", {{"cashpay", 40}, {"backpay", 10}, {"totpay", 50}});
        add(outp::table, {{"tradeno", "S1"}, {"tradedate", march(1)}, {"tamount", 160}});
        // The two lines pay 130 + 50 = 180, all of W1. S9 is given no slip record, so its line
        // must still appear, with a blank date and an amount of 0.
        add(cashtra::table, {{"cashino", "W1"}, {"tradeno", "S1"}, {"tpay", 130}, {"tdis", 5}});
        add(cashtra::table, {{"cashino", "W1"}, {"tradeno", "S9"}, {"tpay", 50}});
        add(checkin::table, {{"cashino", "W1"}, {"checkno", "CK1"}, {"cashdate", march(20)}, {"amount", 50}});
        add(outback::table, {{"tradeno", "R1"}, {"tradedate", march(2)}, {"tamount", 30}});
        add(cashtrb::table, {{"cashino", "W2"}, {"tradeno", "R1"}});
        // H1's slip and return are stored in the history tables alone. Were they looked up among
        // the live ones, HS1 and HR1 would come out like S9, without date or amount.
        add(houtp::table, {{"tradeno", "HS1"}, {"tradedate", march(1)}, {"tamount", 60}});
        add(hcashtra::table, {{"cashino", "H1"}, {"tradeno", "HS1"}, {"tpay", 60}});
        add(houtback::table, {{"tradeno", "HR1"}, {"tradedate", march(2)}, {"tamount", 10}});
        add(hcashtrb::table, {{"cashino", "H1"}, {"tradeno", "HR1"}});
    }

    // Rows are compared as their values joined by spaces. A blank value keeps its place, so the
    // missing date of S9 shows as two spaces in a row.
    static inline const std::vector<Name> lineColumns = {"cashino", "ctmno", "cType",  "tradeno", "tradedate",
                                                         "amount",  "tpay",  "totpay", "cashpay", "oth2pay"};
};

TEST_F(ReceiptsDetail, ListsUnderEachWriteOffWhatItSettledOffsetAndTookWithItsAmountsOnceHistoryIncluded) {
    clerk.open("pdayci");
    // The boxes start with the first and last dates of the live write-offs, W2's 4th and W3's 6th.
    // H1 of the 3rd does not widen them, which is why the 1st is typed in before previewing.
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(march(4)));
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(march(6)));
    EXPECT_EQ(clerk.text("ctmno_to"), "B01");
    // A blank first box lets in write-offs without a department, which H1 needs to be listed.
    EXPECT_EQ(clerk.text("deptno"), "");
    EXPECT_EQ(clerk.text("deptno_to"), "02");
    clerk.fill("datadate", firm.session.format(march(1)));
    choose("rtype", "{Right}");
    EXPECT_FALSE(clerk.canUse("sheets"));

    // Cash and the other amounts stand on the last line of a write-off and are 0 on the lines
    // before it, so a column sum counts them once: W1's 100 is on CK1, H1's 40 on HR1. The total
    // is repeated on each line. W1 of the 5th comes before W2 of the 4th, so the order is not by
    // date.
    const QString day1 = "2025-03-01", day2 = "2025-03-02";
    // A write-off carried forward shows the archived slips that it settled.
    EXPECT_THAT(previewed("rpdayci4", lineColumns),
                ElementsAre("H1 A01 1銷貨 HS1 " + day1 + " 60 60 50 0 0", "H1 A01 2退貨 HR1 " + day2 + " 10 0 50 40 0",
                            "W1 A01 1銷貨 S1 " + day1 + " 160 130 180 0 0", "W1 A01 1銷貨 S9  0 50 180 0 0",
                            "W1 A01 3票據 CK1 2025-03-20 50 0 180 100 2", "W2 B01 2退貨 R1 " + day2 + " 30 0 30 0 0"));
    // Cash is W1's 100 and H1's 40; W3's 9 is absent because it has no lines. The returns are W2's
    // 30 and H1's 10.
    EXPECT_EQ(text("lnTcashpay"), "140");
    EXPECT_EQ(text("lnTbackpay"), "40");
    EXPECT_EQ(text("lnToth1pay"), "3");
    EXPECT_EQ(text("lcTypename"), "明細");

    clerk.click("history");
    EXPECT_THAT(previewed("rpdayci4", {"cashino", "tradeno"}), ElementsAre("W1 S1", "W1 S9", "W1 CK1", "W2 R1"));
    EXPECT_EQ(text("lnTcashpay"), "100");

    // The department range leaves out the write-offs without a department once its first box is filled.
    clerk.fill("deptno", "02");
    EXPECT_THAT(previewed("rpdayci4", {"cashino", "tradeno"}), ElementsAre("W2 R1"));
    // The detail over nothing is put out all the same, without a word.
    clerk.fill("ctmno", "B01").fill("ctmno_to", "B01").fill("deptno", "01").fill("deptno_to", "01");
    // B01 has W2 of department 02 and W3 of none, so department 01 leaves no rows.
    EXPECT_TRUE(previewed("rpdayci4", {"cashino"}).isEmpty());
}

TEST_F(ReceiptsDetail, SummaryListsWriteOffsByCustomerOrTotalsThemByDepartmentInTheHomeCurrency) {
    clerk.open("pdayci").fill("datadate", firm.session.format(march(1)));
    // One row for each write-off, with or without lines, so W3 is here although the detail leaves
    // it out.
    EXPECT_THAT(previewed("rpdayci2", {"cashino", "ctmname", "deptname", "totpay"}),
                ElementsAre("H1 大同商行  50", "W1 大同商行 業務部 180", "W2 永興行 門市部 30", "W3 永興行  9"));
    EXPECT_EQ(text("lcCtmname"), "大同商行");
    EXPECT_EQ(text("lcTypename"), "總表");
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"客戶: A01 大同商行", "合計 4 筆"}));
    clerk.click("sheets");
    // Ticking the box changes the layout from rpdayci2 to rpdayci, and the two customers take a
    // page each.
    EXPECT_EQ(preview("rpdayci").pages.pages.size(), 2);

    // Amounts in the home currency, each rounded before it is added; a rate of 0 counts as 1.
    transacted(firm.store, [&] {
        // W2's cash is 10.5 x 2 = 21, and W3's 7 brings department 02 to 28. Rounding before
        // converting would give 11 x 2 + 7 = 29. The totals are 30 x 2 + 9 = 69.
        firm.store.update(cashin::table, {{cashin::cashpay, 10.5_d}, {cashin::exrate, 2}}, cashin::cashino == "W2");
        firm.store.update(cashin::table, {{cashin::cashpay, 7}, {cashin::deptno, "02"}, {cashin::oth1pay, 1}},
                          cashin::cashino == "W3");
    });
    clerk.click("bydept");
    // The oth1pay column holds both kinds of others together: W1's 3 and 2 give the 5 of
    // department 01. H1, without a department, has the blank row.
    EXPECT_THAT(previewed("rpdayci3", {"deptno", "deptname", "cashpay", "oth1pay", "totpay"}),
                ElementsAre("  40 0 50", "01 業務部 100 5 180", "02 門市部 28 1 69"));

    // The message has to be expected before the key that brings it up. The list is emptied even by
    // a run that found nothing, so it cannot narrow the next one unnoticed.
    clerk.fill("ctmno_list", ",C9").expect("無資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
}

// W1 and H1 are of project K1 and W2 of K2; W3 is of none. In each of its forms, a project's receipts are the receipts
// list's rows of that project, in the list's order, and add up as they do there.
TEST_F(ReceiptsDetail, AProjectsReceiptsAreTheListsWriteOffsOfThatProjectInEachOfItsForms) {
    // K3 gets a record but no receipts, for the empty case at the end.
    for (const QString code : {"K1", "K2", "K3"})
        add(case_::table, {{"caseno", code}, {"casename", "專案" + code}});
    for (const auto& [table, number, project] :
         {std::tuple{&cashin::table, "W1", "K1"}, {&hcashin::table, "H1", "K1"}, {&cashin::table, "W2", "K2"}})
        transacted(firm.store, [&] {
            // The condition names the column under the table being updated, since the loop goes
            // over both the live and the history table.
            firm.store.update(*table, {{cashin::caseno, Term(project)}},
                              Term(in(table->name, cashin::cashino)) == number);
        });
    // Previews the list, then the project form over K1 to K2 with the same choices, and checks the
    // project's rows here. The list's rows are returned for the caller to check, so a failure
    // shows which of the two forms went astray.
    const auto inBoth = [&](const QString& list, const std::vector<Name>& columns, const QStringList& ofProjects,
                            const std::function<void()>& choose) {
        clerk.open("pdayci").fill("datadate", firm.session.format(march(1)));
        choose();
        const QStringList all = previewed(list, columns);
        clerk.keys("{Alt+H}").open("pcasedayci").fill("caseno", "K1").fill("caseno_to", "K2");
        clerk.fill("datadate", firm.session.format(march(1)));
        choose();
        std::vector<Name> withProject{"caseno"};
        withProject.insert(withProject.end(), columns.begin(), columns.end());
        // The project's layout is named after the list's without its first two letters: rpdayci2
        // gives rpcasedayci2.
        const QStringList shown = previewed("rpcase" + list.mid(2), withProject);
        EXPECT_EQ(shown, ofProjects) << list.toStdString();
        clerk.keys("{Alt+H}");
        return all;
    };
    const auto nothing = [] {};
    // The list has four rows and the projects three: W3, of no project, must not turn up under a
    // blank one.
    EXPECT_THAT(
        inBoth("rpdayci2", {"cashino", "ctmno", "totpay"}, {"K1 H1 A01 50", "K1 W1 A01 180", "K2 W2 B01 30"}, nothing),
        ElementsAre("H1 A01 50", "W1 A01 180", "W2 B01 30", "W3 B01 9"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"專案: K1 專案K1", "K1 小計"}));
    // The list's row without a department adds H1 and W3, 40 + 9 = 49 and 50 + 9 = 59. Under K1
    // the same row is H1's alone, 40 and 50, so projects must be parted before departments are
    // added up.
    const auto byDepartment = [&] { clerk.click("bydept"); };
    EXPECT_THAT(
        inBoth("rpdayci3", {"deptno", "cashpay", "totpay"}, {"K1  40 50", "K1 01 100 180", "K2 02 0 30"}, byDepartment),
        ElementsAre(" 49 59", "01 100 180", "02 0 30"));
    // H1's cash of 40 must stay on its last line, HR1, in the project's detail as in the list's.
    const auto detail = [&] { choose("rtype", "{Right}"); };
    EXPECT_THAT(inBoth("rpdayci4", {"cashino", "tradeno", "cashpay"},
                       {"K1 H1 HS1 0", "K1 H1 HR1 40", "K1 W1 S1 0", "K1 W1 S9 0", "K1 W1 CK1 100", "K2 W2 R1 0"},
                       detail),
                ElementsAre("H1 HS1 0", "H1 HR1 40", "W1 S1 0", "W1 S9 0", "W1 CK1 100", "W2 R1 0"));
    // With each customer on sheets of its own, a project's customers are too.
    clerk.open("pcasedayci").fill("datadate", firm.session.format(march(1))).click("sheets");
    // A01 with H1 and W1 under K1 makes one sheet, B01 with W2 under K2 the other.
    EXPECT_EQ(preview("rpcasedayci").pages.pages.size(), 2);

    // History left out, and a project without receipts: where the list would put out its headings over nothing, the
    // project's says so.
    clerk.click("history");
    EXPECT_THAT(previewed("rpcasedayci", {"caseno", "cashino"}), ElementsAre("K1 W1", "K2 W2"));
    clerk.fill("caseno", "K3").fill("caseno_to", "K3");
    choose("rtype", "{Right}");
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(CollectionReports, OnTheServerRouteAProjectsReceiptsAndPaymentsAreThoseTheServerHolds) {
    NEEDS_TEST_SERVER();
    // From here the session's books are on the server, while firm.store is still the local file.
    // The rows go into the former only.
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        books.insert(case_::table, rowOf(case_::table, {{"caseno", "K1"}, {"casename", "新廠房"}}));
        books.insert(ctm::table, rowOf(ctm::table, {{"ctmno", "A01"}, {"ctmname", "大同商行"}}));
        books.insert(sup::table, rowOf(sup::table, {{"supno", "V1"}, {"supname", "大華五金"}}));
    });
    for (const auto& [table, number, project] : {std::tuple{&cashin::table, "W1", "K1"},
                                                 {&cashin::table, "W2", ""},
                                                 {&cashout::table, "P1", "K1"},
                                                 {&cashout::table, "P2", ""}})
        transacted(books, [&] {
            // One set of values serves receipts and payments alike; the receipts are then checked
            // by their customer's name and the payments by their supplier's. W2 and P2 have a
            // blank project and must not be listed.
            return books.insert(*table, rowOf(*table, {{"cashino", number},
                                                       {"datadate", march(5)},
                                                       {"ctmno", "A01"},
                                                       {"supno", "V1"},
                                                       {"caseno", project},
                                                       {"totpay", 10}}));
        });
    clerk.open("pcasedayci");
    EXPECT_THAT(previewed("rpcasedayci2", {"caseno", "cashino", "ctmname"}), ElementsAre("K1 W1 大同商行"));
    clerk.keys("{Alt+H}").open("pcasedayco");
    EXPECT_THAT(previewed("rpcasedayco", {"caseno", "cashino", "supname"}), ElementsAre("K1 P1 大華五金"));
    // The local file never held a receipt, so the rows above can only have come from the server.
    EXPECT_EQ(firm.store.count(from(cashin::table)), 0);
}

TEST_F(ReceiptsDetail, WriteOffDetailListsEachReceiptsReturnsBeforeItsSlipsWithTheReceiptsHeader) {
    transacted(firm.store, [&] {
        firm.store.update(cashin::table, {{cashin::salesno, "S01"}, {cashin::remark, "月結"}}, cashin::cashino == "W1");
    });
    add(sales::table, {{"salesno", "S01"}, {"salesname", "王小明"}});
    add(cashtrb::table, {{"cashino", "W1"}, {"tradeno", "R1"}});
    // A line whose receipt is gone has no date or customer to lie within the ranges.
    add(cashtra::table, {{"cashino", "W9"}, {"tradeno", "S1"}, {"tpay", 7}});
    clerk.open("pcashin");
    // Unlike the receipts list, this form starts with today in both boxes, so the tests have to
    // type the March dates.
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(firm.session.today()));
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(firm.session.today()));
    EXPECT_EQ(clerk.text("salesno"), "");
    clerk.fill("datadate", firm.session.format(march(1))).fill("datadate_to", firm.session.format(march(6)));
    // Receipts carried forward are not read; a return row pays nothing itself and carries its receipt's header.
    const std::vector<Name> columns = {"cashino", "kind",    "tradeno", "amount", "tpay",  "tdis",
                                       "ctmno",   "salesno", "cashpay", "totpay", "remark"};
    // Receipts go by date, W2 of the 4th before W1 of the 5th, and returns go before slips within
    // each. The header is repeated on each row, so W1's cash of 100 appears three times and must
    // not be summed over the rows.
    EXPECT_THAT(previewed("rpcashin", columns),
                ElementsAre("W2 銷退 R1 30 0 0 B01  0 30 ", "W1 銷退 R1 30 0 0 A01 S01 100 180 月結",
                            "W1 銷貨 S1 160 130 5 A01 S01 100 180 月結", "W1 銷貨 S9 0 50 0 A01 S01 100 180 月結"));
    EXPECT_EQ(text("cAmodec"), "0");

    // W2 has no salesno and drops out; a blank box, as at first, takes it in again.
    clerk.fill("salesno", "S01");
    EXPECT_THAT(previewed("rpcashin", {"cashino", "tradeno"}), ElementsAre("W1 R1", "W1 S1", "W1 S9"));
    clerk.fill("salesno", "").fill("ctmno_list", ",B01");
    EXPECT_THAT(previewed("rpcashin", {"cashino", "tradeno"}), ElementsAre("W2 R1"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // The range is now the 6th alone. A01 has nothing on that day, and W3, which is dated so, is
    // B01's and has no lines.
    clerk.fill("ctmno", "A01").fill("ctmno_to", "A01").fill("datadate", firm.session.format(march(6)));
    clerk.expect("查無資料").keys("{Alt+V}");
}

// On the server the write-offs' lines are the file's, in the same order, and a long period's first page takes a part of
// them, however many there are.
TEST_F(ReceiptsDetail, OnTheServerTheWriteOffDetailIsTheFilesAndComesAPartAtATime) {
    NEEDS_TEST_SERVER();
    // W4, in dollars, settles S1 again and offsets R1 on the day of W1, with a number before it.
    writeOff(cashin::table, "W0", 5, "A01", {{"curtype", "USD"}, {"exrate", *Decimal::parse(u"31.5")}, {"totpay", 5}});
    // W0 shares the day, the slip and the return with W1, so their lines would mix if they were
    // ordered by date and kind without the number.
    add(cashtra::table, {{"cashino", "W0"}, {"tradeno", "S1"}, {"tpay", 4}});
    add(cashtrb::table, {{"cashino", "W0"}, {"tradeno", "R1"}});
    add(cashtrb::table, {{"cashino", "W1"}, {"tradeno", "R1"}});
    const std::vector<Name> columns = {"datadate", "cashino", "kind",  "tradeno", "tradedate", "amount",
                                       "tpay",     "tdis",    "ctmno", "curtype", "exrate",    "totpay"};
    // Gives the rows and the printed texts as one list, so that comparing two calls compares the
    // page as well as the data. The output is read before {Esc} leaves the preview.
    const auto seen = [&] {
        clerk.open("pcashin");
        clerk.fill("datadate", firm.session.format(march(1))).fill("datadate_to", firm.session.format(march(31)));
        const RecordedOutput& output = preview("rpcashin");
        QStringList rows = listed(output.report.rows, columns);
        rows << output.texts();
        clerk.keys("{Esc}");
        return rows;
    };
    // Has to be taken before the books are moved, as it is the standard for the server's result.
    const QStringList onFile = seen();
    EXPECT_THAT(onFile, testing::IsSupersetOf({"2025-03-05 W0 銷退 R1 2025-03-02 30 0 0 A01 USD 31.5 5",
                                               "2025-03-05 W0 銷貨 S1 2025-03-01 160 4 0 A01 USD 31.5 5"}));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);

    // Runs on over both calls, so the second adds new numbers instead of repeating those of the
    // first.
    int numbered = 0;
    // Adds that many write-offs of one line each, opens the form over a period that takes in all
    // so far, and returns the count of rows read for the first page.
    const auto firstPage = [&](int more) {
        std::vector<Row> writeOffs, lines;
        for (int i = 0; i < more; ++i, ++numbered) {
            // Padded to five digits, so that text order is number order: 0 gives M00000 and 1200
            // gives M01200.
            const QString number = QString("M%1").arg(numbered, 5, 10, QChar('0'));
            // Ten a day, after the fixture's.
            writeOffs.push_back(rowOf(
                cashin::table,
                {{"cashino", number}, {"datadate", march(7).addDays(numbered / 10)}, {"ctmno", "A01"}, {"totpay", 1}}));
            lines.push_back(rowOf(cashtra::table, {{"cashino", number}, {"tradeno", "S1"}, {"tpay", 1}}));
        }
        transacted(server, [&] {
            server.insertAll(cashin::table, writeOffs);
            server.insertAll(cashtra::table, lines);
        });
        clerk.open("pcashin");
        clerk.fill("datadate", firm.session.format(march(1)))
            .fill("datadate_to", firm.session.format(march(7).addDays(numbered / 10)));
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The initialisers run in this order: the first page is measured over 1200 added write-offs,
    // then over 3600.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    // Without this, two counts of 0 would pass as equal.
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
}

TEST_F(CollectionReports, PeriodReceiptsListWriteOffsByDayOrByCustomerUnconverted) {
    // A rate of 30 would make this 300 if it were converted; the reports below must show 10.
    writeOff(cashin::table, "W1", 5, "B01", {{"totpay", 10}, {"curtype", "USD"}, {"exrate", 30}});
    writeOff(cashin::table, "W2", 5, "A01", {{"totpay", 20}});
    writeOff(cashin::table, "W3", 4, "C09", {{"totpay", 30}});
    writeOff(hcashin::table, "H1", 5, "A01", {{"totpay", 40}});
    clerk.open("pdaycic");
    // Blank boxes take every customer, also C09 of W3, which has no record.
    clerk.fill("ctmno", "").fill("ctmno_to", "");
    // The receipt carried forward is read with the live ones, unless 參考歷史 is unticked.
    EXPECT_THAT(previewed("rpdaycid", {"cashino", "ctmname", "totpay"}),
                ElementsAre("W3  30", "W1 永興行 10", "W2 大同商行 20", "H1 大同商行 40"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpdaycid", {"cashino", "ctmname", "totpay"}),
                ElementsAre("W3  30", "W1 永興行 10", "W2 大同商行 20"));
    EXPECT_EQ(text("lnPtype"), "1");
    choose("ptype", "{Right}");
    // Date still goes before customer: W3 of C09 is first because it is of the 4th, and A01 goes
    // before B01 only within the 5th.
    EXPECT_THAT(previewed("rpdaycic", {"cashino", "totpay"}), ElementsAre("W3 30", "W2 20", "W1 10"));
    choose("ptype", "{Right}");
    EXPECT_THAT(previewed("rpdaycig", {"cashino"}), ElementsAre("W3", "W2", "W1"));

    clerk.fill("ctmno", "A01").fill("ctmno_to", "B01");
    EXPECT_THAT(previewed("rpdaycig", {"cashino"}), ElementsAre("W2", "W1"));
    // The variable holds the code padded with blanks to ten characters, not as typed.
    EXPECT_EQ(text("lcBctmno"), "A01       ");
    // List and range apply together: A01 is on the list but outside B01 to B01, so nothing is
    // left.
    clerk.fill("ctmno_list", ",A01").fill("ctmno", "B01");
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
}

} // namespace
} // namespace qnvex::accounts
