/*
 * Checks two lists of purchase request lines, rpdayprepo by period and rpcasedaypr by project, for
 * their order, filters, messages and reading from a server. The fixture's constructor writes
 * suppliers, goods, requests and lines and leaves the form pdayprepo open, so a test can fill in
 * ranges at once. A test that needs another form, or the same one on moved books, presses Esc and
 * opens it again. Request headers and their lines carry separate dates, and several expectations
 * rest on that difference.
 */
#include "reports/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/goods.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sup.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Request P2 of two days, P1 of one, and a line of P3 from a supplier and goods item not on file.
struct PurchaseRequests : ReportClerk {
    PurchaseRequests() {
        // One code is the beginning of the other, here and in the goods below, so a filter that
        // matched by prefix would let a wrong line through.
        for (const QString code : {"S1", "S10"})
            add(sup::table, {{"supno", code}, {"supname", "廠商" + code}});
        for (const QString code : {"A1", "A10"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        request("P1", Date(2024, 3, 4));
        request("P2", Date(2024, 3, 2));
        request("P3", Date(2024, 3, 6));
        line("P2", 1, "S1", "A10", Date(2024, 3, 5));
        line("P1", 1, "S10", "A1", Date(2024, 3, 4));
        // This second line of P2 is dated before its first, which lets the tests tell date order
        // from line order.
        line("P2", 2, "S10", "A1", Date(2024, 3, 2));
        line("P3", 1, "", "A05", Date(2024, 3, 6));
        clerk.open("pdayprepo");
    }

    void request(const QString& number, Date date) { add(prepo::table, {{"prepono", number}, {"datadate", date}}); }

    void line(const QString& number, int place, const QString& supplier, const QString& goods, Date date) {
        add(poitem::table, {{"prepono", number},
                            {"line_no", place},
                            {"supno", supplier},
                            {"goodno", goods},
                            {"datadate", date},
                            {"tradeqty", 2},
                            {"saleprice", 5}});
    }

    const std::vector<Name> columns{"prepono", "datadate", "supname", "goodname"};
    // Writes a date in the session's own style, as the form's date fields hold it; the previewed
    // rows show dates as year-month-day instead.
    QString on(Date date) { return firm.session.format(date); }
};

TEST_F(PurchaseRequests, ListsEachRequestsLinesTogetherInDateOrder) {
    EXPECT_EQ(clerk.text("supno"), "");
    EXPECT_EQ(clerk.text("datadate"), on(Date(2024, 3, 2)));
    // Requests come by number and the lines within one by date, so P2's line of 2 March precedes
    // that of 5 March although P1 is dated later than the first. P3 keeps its row, with both names
    // blank.
    EXPECT_THAT(previewed("rpdayprepo", columns),
                ElementsAre("P1 2024-03-04 廠商S10 貨品A1", "P2 2024-03-02 廠商S10 貨品A1",
                            "P2 2024-03-05 廠商S1 貨品A10", "P3 2024-03-06  "));
}

TEST_F(PurchaseRequests, ChoosesLinesByTheirOwnDateAndWholeCodes) {
    clerk.fill("datadate", on(Date(2024, 3, 3))).fill("datadate_to", on(Date(2024, 3, 5)));
    // P2 itself is dated 2 March, outside the range, yet its line of 5 March is listed; its other
    // line, of 2 March, and P3's of 6 March drop out.
    EXPECT_THAT(previewed("rpdayprepo", {"prepono", "goodno"}), ElementsAre("P1 A1", "P2 A10"));
    clerk.fill("goodno_list", ",A1");
    EXPECT_THAT(previewed("rpdayprepo", {"prepono", "goodno"}), ElementsAre("P1 A1"));
    // The list is empty again after the preview, so the supplier list below works alone; were A1
    // still chosen, P2's A10 could not appear. The date range stays in force.
    EXPECT_EQ(clerk.text("goodno_list"), "");
    clerk.fill("supno_list", ",S1");
    EXPECT_THAT(previewed("rpdayprepo", {"prepono", "goodno"}), ElementsAre("P2 A10"));
}

TEST_F(PurchaseRequests, OnTheServerAreTheFilesAndComeAPartAtATime) {
    NEEDS_TEST_SERVER();
    // No header is added for P4, so its line has to be listed from poitem alone. Its currency,
    // rate and fractional price give the server comparison more than whole numbers to carry.
    add(poitem::table, {{"prepono", "P4"},
                        {"line_no", 1},
                        {"supno", "S1"},
                        {"goodno", "A1"},
                        {"datadate", Date(2024, 3, 3)},
                        {"tradeqty", 3},
                        {"saleprice", 1.5_d},
                        {"curtype", "USD"},
                        {"exrate", 30.5_d}});
    // Joins the previewed values and the texts of the printed page into one list, so a single
    // comparison covers both.
    const auto seen = [&] {
        QStringList found =
            previewed("rpdayprepo", {"prepono", "datadate", "supname", "goodname", "tradeqty", "saleprice", "exrate"});
        found << firm.outputs[0].texts();
        return found;
    };
    const QStringList onFile = seen();
    EXPECT_THAT(onFile, testing::IsSupersetOf({"P4 2024-03-03 廠商S1 貨品A1 3 1.5 30.5", "幣別"}));
    Store& server = moveBooksToTestServer(firm);
    // The form was opened on the earlier books, so it is left and opened anew before the same
    // preview is taken from the server.
    clerk.keys("{Esc}").open("pdayprepo");
    EXPECT_EQ(seen(), onFile);

    // A long period's first page takes a part of its lines from the server, however many there are.
    int numbered = 0;
    // Adds the given number of lines, five to a request and spread over 2 to 5 March, and returns
    // what rowsToFirstPage counts for the open form. The counter lives outside, so the second
    // batch starts at M00240 and repeats no number of the first.
    const auto firstPage = [&](int more) {
        std::vector<Row> lines;
        for (int i = 0; i < more; ++i, ++numbered)
            lines.push_back(Row(poitem::table)
                                .set(poitem::prepono, QString("M%1").arg(numbered / 5, 5, 10, QChar('0')))
                                .set(poitem::line_no, numbered % 5)
                                .set(poitem::goodno, "A1")
                                .set(poitem::supno, "S1")
                                .set(poitem::datadate, Date(2024, 3, 2 + numbered % 4)));
        transacted(server, [&] { server.insertAll(poitem::table, lines); });
        return rowsToFirstPage(clerk.form(), server);
    };
    // The two calls run from left to right: the first counts with 1200 added lines on file, the
    // second with 3600. Equal counts show that the first page's cost doesn't grow with the table.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    EXPECT_LT(some, 1200);
}

// P1 and P3 are for K1, P2 for K2: a project's lines are the period list's lines of its requests.
TEST_F(PurchaseRequests, AProjectsRequestsAreThePeriodListsLinesOfThatProject) {
    for (const QString code : {"K1", "K2"})
        add(case_::table, {{"caseno", code}});
    // The constructor leaves the requests without a project, and the project is set on the prepo
    // header, not on the lines; the report has to reach it through the request number.
    for (const auto& [number, project] : {std::pair{"P1", "K1"}, {"P2", "K2"}, {"P3", "K1"}})
        transacted(firm.store, [&] {
            firm.store.update(prepo::table, {{prepo::caseno, Term(project)}}, prepo::prepono == number);
        });
    clerk.keys("{Esc}").open("pcasedaypr");
    const std::vector<Name> shown{"caseno", "prepono", "goodno"};
    EXPECT_THAT(previewed("rpcasedaypr", shown), ElementsAre("K1 P1 A1", "K1 P3 A05", "K2 P2 A1", "K2 P2 A10"));
    EXPECT_THAT(firm.outputs.front().texts(), testing::Contains("K2 小計"));
    clerk.fill("caseno_to", "K1");
    EXPECT_THAT(previewed("rpcasedaypr", shown), ElementsAre("K1 P1 A1", "K1 P3 A05"));
}

TEST_F(PurchaseRequests, NothingInTheRangesSaysSo) {
    // S10 and A10 both occur, but on different lines: S10 supplies A1, and A10 comes from S1. The
    // conditions must hold for the same line, so nothing is found.
    clerk.fill("supno", "S10").fill("supno_to", "S10").fill("goodno_list", ",A10");
    clerk.expect("查無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
