/*
 * Checks the front desk's reports by day and shift, above all that what a night shift takes after
 * midnight counts on the day it began. The fixture's fill puts one set of documents into whichever
 * store it is given, and shifts previews the terminals' rows for that one day. A test has to call
 * fill and open pdateclass before shifts, which only sets the dates and reads the rows. The local
 * store and a server are expected to give the same rows.
 */
#include "reports/forms.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/preout.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;
using testing::ElementsAre;

/// Shift 3 runs from 23:00 to 07:00. T1 and T2 sell on the day, T1 once more after midnight and once voided.
struct FrontDeskReports : ReportClerk {
    void fill(Store& books) {
        transacted(books, [&] {
            // The end lies before the start, so the shift runs over midnight: S2 at 00:20 on 5 May
            // belongs to 4 May.
            books.insert(possch::table, Row(possch::table)
                                            .set(possch::schno, "3")
                                            .set(possch::schname, "大夜班")
                                            .set(possch::scbdate, "23:00")
                                            .set(possch::scedate, "07:00"));
        });
        // Each tuple gives the number, days after the day, time, terminal, total and voided mark;
        // the lambda captures these bindings, which standard C++ allows from C++20 on.
        for (const auto& [number, after, time, terminal, total, voided] : {std::tuple("S1", 0, "23:10", "T1", 100, 0),
                                                                           {"S2", 1, "00:20", "T1", 200, 0},
                                                                           {"S3", 0, "23:40", "T2", 40, 0},
                                                                           {"S4", 0, "23:50", "T1", 1000, 1}})
            transacted(books, [&] {
                return books.insert(outp::table, Row(outp::table)
                                                     .set(outp::tradeno, number)
                                                     .set(outp::tradedate, day.addDays(after))
                                                     .set(outp::tradetime, time)
                                                     .set(outp::schno, "3")
                                                     .set(outp::machno, terminal)
                                                     .set(outp::tamount, total)
                                                     .set(outp::cashpay, total)
                                                     .set(outp::outmark, voided));
            });
        transacted(books, [&] {
            books.insert(
                preout::table,
                Row(preout::table).set(preout::cashino, "P1").set(preout::datadate, day).set(preout::preamt, 60));
            // R1 has neither terminal nor time, so it lands on the blank terminal's row together
            // with the advance.
            books.insert(
                outback::table,
                Row(outback::table).set(outback::tradeno, "R1").set(outback::tradedate, day).set(outback::tamount, 30));
            books.insert(outback::table, Row(outback::table)
                                             .set(outback::tradeno, "R2")
                                             .set(outback::tradedate, day.addDays(1))
                                             .set(outback::tradetime, "01:10")
                                             .set(outback::machno, "T1")
                                             .set(outback::tamount, 20));
        });
    }

    // Both ends of the range are 4 May, so what is dated 5 May shows up only as part of the night
    // that began the day before.
    QStringList shifts() {
        clerk.fill("tradedate", day.toString(firm.session.dateStyle()));
        clerk.fill("tradedate_to", day.toString(firm.session.dateStyle()));
        return previewed("rpdateclass", {"machno", "slips", "tamount", "drawer", "preamt", "backpay"});
    }

    const Date day{2026, 5, 4};
};

// R2, a till return at T1, counts with T1's sales; the advance and R1, of no terminal, stand apart.
TEST_F(FrontDeskReports, ATerminalTakesItsReturnsAndLeavesOutTheDesksOwnDocumentsAShiftTakesWhatCountsInIt) {
    fill(store);
    clerk.open("pdateclass");
    // T1 has S1 and S2, 100 + 200; its return of 20 has a column of its own and doesn't lower the
    // drawer.
    EXPECT_THAT(shifts(), ElementsAre(" 0 0 60 60 30", "T1 2 300 300 0 20", "T2 1 40 40 0 0"));
    // The box starts ticked, so this click lets the voided S4 in: 3 slips and 300 + 1000.
    clerk.click("omitvoided");
    EXPECT_THAT(shifts(), ElementsAre(" 0 0 60 60 30", "T1 3 1300 1300 0 20", "T2 1 40 40 0 0"));
    // The second click leaves S4 out again. P1 and R1 drop out with the shift range, while R2,
    // which names no shift either but was taken at 01:10, stays.
    clerk.click("omitvoided").fill("schno", "3").fill("schno_to", "3");
    EXPECT_THAT(shifts(), ElementsAre("T1 2 300 300 0 20", "T2 1 40 40 0 0"));
    clerk.fill("machno", "T1").fill("machno_to", "T1");
    EXPECT_THAT(shifts(), ElementsAre("T1 2 300 300 0 20"));
}

TEST_F(FrontDeskReports, AnEmptyDaySaysSoAndPutsNothingOut) {
    fill(store);
    for (const char* form : {"pdatesales", "pdateclass", "pcard", "psdatesales"}) {
        SCOPED_TRACE(form);
        // Three days on is clear of 5 May too, where S2 and R2 are dated.
        clerk.open(form).fill("tradedate", day.addDays(3).toString(firm.session.dateStyle()));
        clerk.fill("tradedate_to", day.addDays(3).toString(firm.session.dateStyle()));
        // Cleared on each pass so that the check below sees this form's output alone.
        firm.outputs.clear();
        clerk.expect("無此資料").keys("{Alt+V}");
        EXPECT_TRUE(firm.outputs.empty());
        clerk.keys("{Esc}");
    }
}

TEST_F(FrontDeskReports, OnTheServerRouteTheShiftIsReadFromTheServersBooks) {
    NEEDS_TEST_SERVER();
    // Only the server's books are filled; the last check finds no sale in the local store, so the
    // rows can't come from there.
    fill(keepBooksIn(firm.session, newTestDatabase()).store);
    clerk.open("pdateclass");
    EXPECT_THAT(shifts(), ElementsAre(" 0 0 60 60 30", "T1 2 300 300 0 20", "T2 1 40 40 0 0"));
    clerk.fill("machno", "T1").fill("machno_to", "T1");
    EXPECT_THAT(shifts(), ElementsAre("T1 2 300 300 0 20"));
    EXPECT_FALSE(store.any(from(outp::table)));
}

} // namespace
} // namespace qnvex::reports
