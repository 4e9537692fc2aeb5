/*
 * Checks the delivery reports of the form pdosender: summaries by date or by person, and a daily
 * report for one day. The fixture stores only live slips; the history slips are added by the test
 * that needs them, after it turns the history setting on. Each test opens the form itself with its
 * own range of dates and then switches between report forms by number, previewing after each
 * switch. Fields keep their values across a switch, so later steps build on earlier ones.
 */
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sender.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// On 4 March 2024 D1 carries O1 (G2 and G1) and O2 to customer A and O3 to B, and D2 carries O4 to A; on 5 March D2
/// carries O5 to B. H1 and H2 are carried-forward slips of 4 and 3 March.
struct Deliveries : ReportClerk {
    Deliveries() {
        for (const QString code : {"D1", "D2"})
            add(sender::table, {{"sender", code}, {"sendername", "送貨" + code}});
        for (const QString code : {"A", "B"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}, {"tel1", "02-" + code}});
        const Date day(2024, 3, 4);
        slip(outp::table, "O1", "A", "D1", day, {"G2", "G1"});
        slip(outp::table, "O2", "A", "D1", day, {"G1"});
        slip(outp::table, "O3", "B", "D1", day, {"G1"});
        slip(outp::table, "O4", "A", "D2", day, {"G1"});
        slip(outp::table, "O5", "B", "D2", Date(2024, 3, 5), {"G1"});
    }

    // Each goods code becomes one line of quantity 1, in the order given. O1 lists G2 before G1,
    // so a report that sorts by goods has something to reorder.
    void slip(const TableDef& table, const QString& number, const QString& customer, const QString& person, Date date,
              const QStringList& goods) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"sender", person}, {"tradedate", date}});
        // The tables are compared by address, so outp::table itself must be passed; a copy of it
        // would send the lines to the history table.
        const TableDef& lines = &table == &outp::table ? opitem::table : hopitem::table;
        for (const QString& item : goods)
            add(lines, {{"tradeno", number},
                        {"ctmno", customer},
                        {"goodno", item},
                        {"tradedate", date},
                        {"tradeqty", 1},
                        {"pkno", ++pkno}});
    }

    // The dates are written by the session's own format, so the typed text fits whichever date
    // style is in force.
    void open(Date from, Date to) {
        clerk.open("pdosender");
        clerk.fill("tradedate", firm.session.format(from)).fill("tradedate_to", firm.session.format(to));
    }

    // Sets the value on the form directly instead of by keys. The refresh follows so that the
    // fields shown match the new report form before a test looks at them.
    void choose(int form) {
        clerk.run([&] {
            clerk.form().set(integerColumn("reportform"), form);
            clerk.form().refresh();
        });
    }

    // Counts on across live and history lines, so no two lines of a test share a pkno.
    int pkno = 0;
};

// ctmtot counts different customers, not slips: D1 has three slips for A and B, which makes 2,
// repeated on each of its rows. O5 of 5 March stays out although the end date typed before was 31
// March.
TEST_F(Deliveries, TheDailyReportCountsEachPersonsCustomersOnTheBeginDateAlone) {
    open(Date(2024, 3, 4), Date(2024, 3, 31));
    choose(3);
    EXPECT_FALSE(clerk.sees("tradedate_to"));
    EXPECT_THAT(previewed("rpdosender1", {"sender", "goodno", "ctmno", "tradeno", "ctmtot"}),
                ElementsAre("D1 G1 A O1 2", "D1 G1 A O2 2", "D1 G1 B O3 2", "D1 G2 A O1 2", "D2 G1 A O4 1"));
    // The end date was only hidden, and its text comes back unchanged.
    choose(1);
    EXPECT_TRUE(clerk.sees("tradedate_to"));
    EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format(Date(2024, 3, 31)));
}

TEST_F(Deliveries, TheSummariesByDateOrByPersonKeepTheHistoryAfterTheLiveSlips) {
    firm.settings.set(setting::historyTables, true);
    slip(houtp::table, "H1", "A", "D1", Date(2024, 3, 4), {"G1"});
    slip(houtp::table, "H2", "B", "D2", Date(2024, 3, 3), {"G1"});
    open(Date(2024, 3, 1), Date(2024, 3, 31));
    // Within the history the slips go by date, so H2 of 3 March precedes H1 of 4 March, yet both
    // follow O5 of 5 March.
    EXPECT_THAT(previewed("rpdosender", {"tradeno"}), ElementsAre("O1", "O2", "O3", "O4", "O5", "H2", "H1"));
    choose(2);
    clerk.fill("ctmno", "B").fill("ctmno_to", "B");
    EXPECT_THAT(previewed("rpdosender", {"tradeno", "sender"}), ElementsAre("O3 D1", "O5 D2", "H2 D2"));
    // History was on until now, so this click leaves it out. H2 also fits customer B and person
    // D2, and its absence shows the effect.
    clerk.click("history");
    clerk.fill("sender", "D2").fill("sender_to", "D2");
    EXPECT_THAT(previewed("rpdosender", {"tradeno"}), ElementsAre("O5"));
    // The end date is still 31 March, so the range is now empty.
    clerk.fill("tradedate", firm.session.format(Date(2024, 4, 1)));
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
