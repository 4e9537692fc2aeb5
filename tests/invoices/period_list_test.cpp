/*
 * Drives two invoice listing forms through a simulated clerk and checks the rows and texts of the
 * report each one prints. A fixture stocks a test firm with customers, a salesperson and slips.
 * Each test then opens a form, changes its filters, sends Alt+V and reads what the firm recorded
 * as output. The firm is shared state: settings, user groups and slips changed partway through a
 * test affect the forms opened later in it, so tests close the form and open it again after such a
 * change.
 */
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "invoices/forms.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"
#include "support/first_page.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::invoices {
namespace {

using testing::ElementsAre;

/// Six slips, one of them without an invoice number and two archived:
///
///     slip  table  customer  invoice     tax type  taxable  tax  total  void  group
///     S1    outp   C1        KT00000003  1         1000     70   1070   -     A
///     S2    outp   C2        KT00000001  2         1050     40   1100   -     A
///     S3    outp   C1        -           1         100      5    105    -     A
///     S4    outp   C1        KT00000002  1         200      10   210    1     B
///     H1    houtp  C2        KT00000002  3         300      0    300    -     B
///     H2    houtp  C1        KT00000000  1         400      20   420    -     A
struct PeriodList : testing::Test {
    // Runs after firm and clerk are built but before any form is opened, so the forms see these
    // settings and records from the start. C2 gets no idno on purpose, which leaves 12345675
    // traceable to C1 alone.
    PeriodList() {
        firm.settings.set(setting::amountDecimals, 0);
        firm.settings.set(setting::historyTables, true);
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同商行"}, {ctm::idno, "12345675"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "永興行"}});
        firm.add(sales::table, {{sales::salesno, "E1"}, {sales::salesname, "王小明"}});
        slip(outp::table, "S1", "C1", "KT00000003", 1, 1000, 70, 1070, 0, "A");
        slip(outp::table, "S2", "C2", "KT00000001", 2, 1050, 40, 1100, 0, "A");
        slip(outp::table, "S3", "C1", "", 1, 100, 5, 105, 0, "A");
        slip(outp::table, "S4", "C1", "KT00000002", 1, 200, 10, 210, 1, "B");
        slip(houtp::table, "H1", "C2", "KT00000002", 3, 300, 0, 300, 0, "B");
        slip(houtp::table, "H2", "C1", "KT00000000", 1, 400, 20, 420, 0, "A");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, const QString& invoice,
              int taxmark, int taxable, int tax, int total, int voided, const QString& group) {
        // The columns of outp are used for houtp rows as well, so both tables must share these
        // names. The amount is derived as total less tax: S2 stores 1100 - 40 = 1060, which
        // differs from its taxable 1050.
        firm.add(table, {{outp::tradeno, number},
                         {outp::tradedate, Date(2025, 3, 10)},
                         {outp::ctmno, customer},
                         {outp::salesno, "E1"},
                         {outp::recpno, invoice},
                         {outp::taxmark, taxmark},
                         {outp::amount, total - tax},
                         {outp::tax, tax},
                         {outp::tamount, total},
                         {outp::taxamount, taxable},
                         {outp::outmark, voided},
                         {outp::dtgno, group}});
    }

    /// Opens the form with the slip numbers open at both ends: they start at those of the live slips.
    void open() { clerk.open("precp").fill("tradeno", "").fill("tradeno_to", ""); }

    // Clears earlier outputs first, so the one at index 0 belongs to this key press. The result is
    // a reference into firm.outputs and dies with the next call, so callers must copy what they
    // want to keep.
    const RecordedOutput& preview() {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        const RecordedOutput& output = firm.outputs.at(0);
        EXPECT_EQ(output.report.layout, "rprecp");
        // Pictures are saved only when this variable names a folder; otherwise the run writes no
        // file here.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/rprecp.png");
        return output;
    }

    // Prints afresh on every call, so the values reflect the form's filters at that moment, in
    // report order.
    QStringList listed(const ColumnDef& column = outp::tradeno) {
        QStringList values;
        for (const Row& row : preview().report.rows)
            values << row.value(column.name).toText();
        return values;
    }

    // Must stay declared before clerk, which is constructed from it.
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(PeriodList, ListsNumberedSlipsInInvoiceOrderWithArchivedOnesMerged) {
    open();
    EXPECT_TRUE(clerk.form().get(withHistory));
    EXPECT_EQ(clerk.text("salesno"), "");
    EXPECT_EQ(clerk.text("salesno_to"), "E1");
    // The first invoice bound starts blank, from the slip that has none; that slip is never listed all the same.
    EXPECT_EQ(clerk.text("recpno"), "");
    // S4 and H1 carry the same number, KT00000002, one live and one archived; both are kept, with
    // the live slip first. S3 is missing because it has no number.
    EXPECT_THAT(listed(), ElementsAre("H2", "S2", "S4", "H1", "S1"));
    // The total of 5 includes the void slip S4, which is also counted on its own.
    EXPECT_THAT(preview().texts(),
                testing::IsSupersetOf({"KT00000003", "C1 大同商行", "作廢", "合計 5 張　作廢 1 張"}));

    // The box starts ticked, so this click turns the archived slips off and H1 and H2 drop out.
    clerk.click("history");
    EXPECT_THAT(listed(), ElementsAre("S2", "S4", "S1"));
    clerk.click("novoid");
    EXPECT_THAT(listed(), ElementsAre("S2", "S1"));
    // The second click on novoid lets void slips in again, so S4 returns. H1 has a number inside
    // the range too but stays out, because history is still off.
    clerk.fill("recpno", "KT00000002").fill("recpno_to", "KT00000003").click("novoid");
    EXPECT_THAT(listed(), ElementsAre("S4", "S1"));
}

TEST_F(PeriodList, WorksTheTaxOfTaxIncludedSlipsBackOutOnlyWhenAsked) {
    open();
    EXPECT_FALSE(clerk.sees("taxback"));
    EXPECT_THAT(listed(outp::tax), ElementsAre("20", "40", "10", "0", "70"));
    // Only S2 has a remainder: total 1100 less taxable 1050 leaves 50. For S1, 1070 - 1000 - 70
    // leaves 0. The lookup uses just the column's name.
    EXPECT_THAT(listed(numberColumn("ntxamount", 14, 4)), ElementsAre("0", "50", "0", "0", "0"));

    firm.settings.set(setting::taxByGoods, true);
    clerk.keys("{Esc}");
    open();
    // The setting only brings up the choice; until it is clicked, the stored tax of 40 still
    // prints for S2.
    EXPECT_THAT(listed(outp::tax), ElementsAre("20", "40", "10", "0", "70"));
    clerk.click("taxback");
    // 1050 with tax: 1050 - 1000.
    EXPECT_THAT(listed(outp::tax), ElementsAre("20", "50", "10", "0", "70"));
}

TEST_F(PeriodList, OnTheServerIsTheFilesAndComesAPartAtATime) {
    NEEDS_TEST_SERVER();
    firm.settings.set(setting::taxByGoods, true);
    // Prints the report for all four pairings of history and tax worked back, closing the form
    // after each so the next starts from a newly opened one. Rows and printed texts go into one
    // list, which makes two runs comparable as a whole.
    const auto everyWay = [&] {
        QStringList seen;
        for (const bool history : {true, false})
            for (const bool backedOut : {false, true}) {
                open();
                if (!history)
                    clerk.click("history");
                if (backedOut)
                    clerk.click("taxback");
                const RecordedOutput& output = preview();
                for (const Row& row : output.report.rows)
                    seen << QStringList{row.value("recpno").toText(),  row.value("tradeno").toText(),
                                        row.value("tax").toText(),     row.value("ntxamount").toText(),
                                        row.value("tamount").toText(), row.value("ctmname").toText()}
                                .join(' ');
                seen << output.texts();
                clerk.keys("{Esc}");
            }
        return seen;
    };
    const QStringList onFile = everyWay();
    // Guards against two empty runs passing as equal. S2 shows the worked-back tax 50, then the
    // untaxed 50.
    EXPECT_THAT(onFile, testing::Contains("KT00000001 S2 50 50 1100 永興行"));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(everyWay(), onFile);

    // A long period's first page takes a part of its slips from the server, however many there are.
    int numbered = 0;
    // Adds slips on top of those from earlier calls. The counter lives outside the lambda, so the
    // second call goes on from M01200 and no slip or invoice number repeats.
    const auto firstPage = [&](int more) {
        std::vector<Row> slips;
        for (int i = 0; i < more; ++i, ++numbered)
            slips.push_back(Row(outp::table)
                                .set(outp::tradeno, QString("M%1").arg(numbered, 5, 10, QChar('0')))
                                .set(outp::tradedate, Date(2025, 3, 10))
                                .set(outp::ctmno, "C1")
                                .set(outp::salesno, "E1")
                                .set(outp::recpno, QString("KU%1").arg(numbered, 8, 10, QChar('0')))
                                .set(outp::dtgno, "A"));
        transacted(server, [&] { server.insertAll(outp::table, slips); });
        open();
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The first page is measured with 1200 added slips, then with 3600 in all. Equal counts show
    // that the rows fetched do not grow with the table, and the check above zero keeps two empty
    // measurements from passing.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
}

TEST_F(PeriodList, KeepsToTheListedCustomersAndTheUsersDataGroups) {
    open();
    clerk.fill("ctmno_list", ",C2");
    EXPECT_THAT(listed(), ElementsAre("S2", "H1"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // Whole codes only: C is no customer here.
    clerk.fill("ctmno_list", ",C");
    firm.outputs.clear();
    // The expected message is announced before the keys that raise it. No output may be recorded
    // when nothing matches.
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());

    firm.session.user.groups = {true, "A"};
    clerk.keys("{Esc}");
    open();
    // S4 and H1 belong to group B and disappear, although neither was filtered out on the form.
    EXPECT_THAT(listed(), ElementsAre("H2", "S2", "S1"));
}

TEST_F(PeriodList, RefusesCodesThatAreNotOnFile) {
    // Each refused code is followed by an acceptable entry in the same field; for the slip number,
    // blank is acceptable.
    clerk.open("precp").expect("此資料不在檔內").fill("ctmno", "C9").fill("ctmno", "C1");
    clerk.expect("此資料不在檔內").fill("salesno_to", "E9").fill("salesno_to", "E1");
    clerk.expect("此資料不在檔內").fill("tradeno", "S9").fill("tradeno", "");
}

} // namespace
} // namespace qnvex::invoices

namespace qnvex::invoices {
namespace {

TEST_F(PeriodList, TheSlipsWithoutAnInvoiceAreListedApart) {
    slip(outp::table, "S5", "C2", "", 2, 500, 0, 500, 0, "B");
    // A carry-forward's opening slip, which holds only points, is no sale to invoice.
    slip(outp::table, "S6", "C2", "", 2, 0, 0, 0, 0, "B");
    // The slip helper has no parameter for hmark, so S6 is marked after it is added.
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::hmark, 1}}, outp::tradeno == "S6"); });
    clerk.open("precp2").fill("tradeno", "").fill("tradeno_to", "");
    // Repeats the steps of preview by hand, since that helper expects the layout rprecp.
    firm.outputs.clear();
    clerk.photograph().keys("{Alt+V}");
    const RecordedOutput& output = firm.outputs.at(0);
    EXPECT_EQ(output.report.layout, "rprecp2");
    QStringList slips;
    for (const Row& row : output.report.rows)
        slips << row.value("tradeno").toText();
    EXPECT_THAT(slips, ElementsAre("S3", "S5"));
    // The customer's business number, where the slip names none of its own.
    EXPECT_THAT(output.texts(), testing::IsSupersetOf({"C1 大同商行", "12345675", "合計 2 張"}));
}

} // namespace
} // namespace qnvex::invoices
