/*
 * Checks the reports on money expected, owed and paid in advance, for customers and suppliers,
 * mostly against figures worked out by hand. A test stores its slips, returns, advances or
 * receipts, opens a report form with its ranges cleared, and compares chosen columns of the
 * preview as lines of text. The fixture holds one customer and one supplier with different payment
 * terms, on which the due dates rest. The last test runs the same report on the files and on the
 * test server and compares the two.
 */
#include "accounts/forms.h"
#include "core/settings/modules.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/hinp.h"
#include "schema/tables/houtp.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sup.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;
using testing::ElementsAre;

/// C1 pays 30 days after delivery; V1 settles monthly, 10 days after the 25th that follows delivery.
struct MoneyOwedReports : ReportClerk {
    MoneyOwedReports() {
        // With paytype 1 the payday counts from the slip's date: 3/1 and 30 days give 3/31. With
        // paytype 2 it counts from the closing day in debtday: 3/10 closes on 3/25, and ten days
        // more give 4/4.
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"paytype", 1}, {"payday", 30}});
        add(sup::table, {{"supno", "V1"}, {"supname", "永豐五金"}, {"paytype", 2}, {"payday", 10}, {"debtday", 25}});
    }

    void slip(const TableDef& table, const QString& number, Date date, Decimal total, Decimal paid,
              const Values& more = {}) {
        Values values{{"tradeno", number}, {"tradedate", date}, {"tamount", total},
                      {"moneypay", paid},  {"exrate", 1},       {"curtype", "NTD"}};
        // The extra values come after the defaults and win over them: S4's rate of 31 replaces the
        // 1, so its 100 is reported as 3100.
        values.insert(values.end(), more.begin(), more.end());
        add(table, values);
    }

    void period(const Date& from, const Date& to) {
        // The fields take dates as text in the session's style, so the dates go through its
        // format.
        clerk.fill("duedate", firm.session.format(from)).fill("duedate_to", firm.session.format(to));
    }
};

TEST_F(MoneyOwedReports, OpenSlipsFallDueOnTheirOwnDayOrByTheirPartnersTerms) {
    // Expected on the day the slip names; by the terms, 3/31; paid; in US dollars at 31, expected in April.
    slip(outp::table, "S1", Date(2024, 3, 1), 1050, 50, {{"ctmno", "C1"}, {"paymdate", Date(2024, 3, 20)}});
    slip(outp::table, "S2", Date(2024, 3, 1), 500, 0, {{"ctmno", "C1"}});
    slip(outp::table, "S3", Date(2024, 3, 2), 300, 300, {{"ctmno", "C1"}, {"paymdate", Date(2024, 3, 20)}});
    slip(outp::table, "S4", Date(2024, 3, 5), 100, 0,
         {{"ctmno", "C1"}, {"paymdate", Date(2024, 4, 3)}, {"exrate", 31}, {"curtype", "USD"}});
    clerk.open("preceivei").fill("ctmno", "").fill("ctmno_to", "");
    period(Date(2024, 3, 1), Date(2024, 3, 31));
    const std::vector<Name> columns{"duedate", "tradeno", "partname", "total", "settled", "unpaid"};
    EXPECT_THAT(previewed("rppreceivei", columns),
                ElementsAre("2024-03-20 S1 大同商行 1050 50 1000", "2024-03-31 S2 大同商行 500 0 500"));
    // The form stays open with its other fields as they were; the new period alone brings S4 in
    // and takes S1 and S2 out.
    period(Date(2024, 4, 1), Date(2024, 4, 30));
    EXPECT_THAT(previewed("rppreceivei", columns), ElementsAre("2024-04-03 S4 大同商行 3100 0 3100"));

    // Received on 3/10: the month's closing day 3/25, then ten days.
    slip(inp::table, "R1", Date(2024, 3, 10), 800, 100, {{"supno", "V1"}});
    // A day past the closing day, R2 waits for the one of April: 4/25 and ten days give 5/5,
    // outside the period asked for.
    slip(inp::table, "R2", Date(2024, 3, 26), 200, 0, {{"supno", "V1"}});
    clerk.open("preceiveo").fill("supno", "").fill("supno_to", "");
    period(Date(2024, 4, 1), Date(2024, 4, 30));
    EXPECT_THAT(previewed("rppreceiveo", columns), ElementsAre("2024-04-04 R1 永豐五金 800 100 700"));
}

// C1 of salesperson S1 bought in January and March and returned in March, not yet offset; C2 of S2 paid in full.
TEST_F(MoneyOwedReports, EachCustomerOfEachSalespersonMonthByMonthAndWhatIsOpen) {
    // Without a condition this changes all customers on file, so it has to come before C2 is added
    // with a salesperson of its own.
    transacted(firm.store, [&] { firm.store.update(ctm::table, {{ctm::salesno, "S1"}}, {}); });
    add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永安行"}, {"salesno", "S2"}});
    slip(outp::table, "S1", Date(2024, 1, 10), 1000, 400, {{"ctmno", "C1"}});
    slip(outp::table, "S2", Date(2024, 3, 5), 500, 0, {{"ctmno", "C1"}});
    slip(outback::table, "B1", Date(2024, 3, 20), 100, 0, {{"ctmno", "C1"}, {"paymark", 1}});
    // The month's figure takes off both returns: 500 - 100 - 50 = 350. What is unpaid takes off
    // the open one alone: 600 + 500 - 100 = 1000.
    slip(outback::table, "B2", Date(2024, 3, 21), 50, 50, {{"ctmno", "C1"}, {"paymark", 2}});
    slip(outp::table, "S3", Date(2024, 2, 1), 300, 300, {{"ctmno", "C2"}});
    slip(outp::table, "S4", Date(2025, 1, 1), 700, 0, {{"ctmno", "C2"}});
    clerk.open("pcytot").fill("ctmno", "").fill("ctmno_to", "").fill("salesno", "").fill("salesno_to", "");
    // With no end given the report covers twelve months from 1 January 2024, so S4 of 1 January
    // 2025 falls just outside.
    clerk.fill("tradedate", firm.session.format(Date(2024, 1, 1))).fill("tradedate_to", "");
    EXPECT_THAT(previewed("rppcytot", {"salesno", "ctmno", "m1", "m2", "m3", "m4", "total", "unpaid"}),
                ElementsAre("S1 C1 1000 0 350 0 1350 1000", "S2 C2 0 300 0 0 300 0"));
    // This end makes the period one day longer than twelve months, and the form refuses it with
    // the message.
    clerk.fill("tradedate_to", firm.session.format(Date(2025, 1, 1))).expect("期間不可超過十二個月").keys("{Alt+V}");
}

// The openings that the carry-forward writes among the slips are never owed; a slip carried forward is, with history.
TEST_F(MoneyOwedReports, AYearOfReceivablesTakesCarriedForwardSlipsAndNeverTheOpenings) {
    // Set before the form is opened: the first preview then takes history in, 600 + 150 = 750
    // unpaid, and the click on the box takes it out again, leaving 600.
    firm.settings.set(setting::historyTables, true);
    slip(outp::table, "S1", Date(2024, 1, 10), 1000, 400, {{"ctmno", "C1"}});
    slip(outp::table, "O1", Date(2024, 1, 1), 5000, 0, {{"ctmno", "C1"}, {"hmark", 1}});
    slip(houtp::table, "H1", Date(2024, 2, 2), 200, 50, {{"ctmno", "C1"}});
    clerk.open("pcytot").fill("ctmno", "").fill("ctmno_to", "").fill("salesno", "").fill("salesno_to", "");
    clerk.fill("tradedate", firm.session.format(Date(2024, 1, 1))).fill("tradedate_to", "");
    const std::vector<Name> columns{"ctmno", "m1", "m2", "total", "unpaid"};
    EXPECT_THAT(previewed("rppcytot", columns), ElementsAre("C1 1000 200 1200 750"));
    clerk.click("history");
    EXPECT_THAT(previewed("rppcytot", columns), ElementsAre("C1 1000 0 1000 600"));
}

// Twelve months from December head their columns by the year and month, in the order and with the separator of the
// date style, across the new year.
TEST_F(MoneyOwedReports, AYearOfReceivablesHeadsItsMonthsInTheDateStyle) {
    slip(outp::table, "S1", Date(2024, 12, 1), 100, 0, {{"ctmno", "C1"}});
    for (const auto& [style, december, january, november] :
         {std::tuple{DateStyle::era, "113.12", "114.01", "114.11"},
          {DateStyle::monthDayYear, "12/2024", "01/2025", "11/2025"},
          {DateStyle::yearMonthDay, "2024/12", "2025/01", "2025/11"},
          {DateStyle::dayMonthYear, "12/2024", "01/2025", "11/2025"}}) {
        // The style must stand before the dates are formatted for the fields below. In the era
        // style the year is 2024 - 1911 = 113.
        firm.settings.set(setting::dateStyle, int(style));
        clerk.open("pcytot").fill("ctmno", "").fill("ctmno_to", "").fill("salesno", "").fill("salesno_to", "");
        clerk.fill("tradedate", firm.session.format(Date(2024, 12, 1))).fill("tradedate_to", "");
        // No columns are asked for, since the preview is run for its heading variables alone.
        previewed("rppcytot", {});
        EXPECT_EQ(variable("cM1").toText(), december) << int(style);
        EXPECT_EQ(variable("cM2").toText(), january) << int(style);
        EXPECT_EQ(variable("cM12").toText(), november) << int(style);
        clerk.keys("{Esc}");
    }
}

// C1 paid 500 in advance in February and 300 in March, and spent 200 of it in February and 450 in March.
TEST_F(MoneyOwedReports, AdvancesAndTheirUseFollowWhatWasLeftBeforeThePeriod) {
    for (const auto& [number, day, amount] : {std::tuple{"P1", 10, 500}, {"P2", 5, 300}})
        add(preout::table, {{"cashino", number},
                            {"ctmno", "C1"},
                            {"datadate", Date(2024, QString(number) == "P1" ? 2 : 3, day)},
                            {"curtype", "NTD"},
                            {"preamt", amount}});
    for (const auto& [number, month, used] : {std::tuple{"W1", 2, 200}, {"W2", 3, 450}, {"W3", 3, 0}})
        add(cashin::table, {{"cashino", number},
                            {"ctmno", "C1"},
                            {"datadate", Date(2024, month, 20)},
                            {"curtype", "NTD"},
                            {"prepay", used}});
    clerk.open("ppreinout").fill("ctmno", "").fill("ctmno_to", "");
    clerk.fill("period", firm.session.format(Date(2024, 3, 1)))
        .fill("period_to", firm.session.format(Date(2024, 3, 31)));
    // Before March 500 - 200 = 300 is left, which comes first as a line without a number, hence
    // the two spaces in it. W3 used nothing and gives no line.
    EXPECT_THAT(previewed("rpppreinout", {"kind", "cashino", "inamt", "outamt"}),
                ElementsAre("上期餘額  300 0", "預收 P2 300 0", "沖帳 W2 0 450"));
}

// V1's slips of March, one paid in part, one in dollars; a return offset and one still open; April's slip apart.
TEST_F(MoneyOwedReports, PayablesStatisticsGiveWhatEachSupplierIsStillOwed) {
    slip(inp::table, "R1", Date(2024, 3, 10), 800, 100, {{"supno", "V1"}, {"monthsec", "11303"}});
    slip(inp::table, "R2", Date(2024, 3, 12), 10, 0,
         {{"supno", "V1"}, {"monthsec", "11303"}, {"exrate", 30}, {"curtype", "USD"}});
    slip(inp::table, "R3", Date(2024, 4, 2), 90, 0, {{"supno", "V1"}, {"monthsec", "11304"}});
    slip(inpback::table, "B1", Date(2024, 3, 15), 50, 50, {{"supno", "V1"}, {"monthsec", "11303"}, {"paymark", 2}});
    slip(inpback::table, "B2", Date(2024, 3, 16), 20, 0, {{"supno", "V1"}, {"monthsec", "11303"}, {"paymark", 1}});
    clerk.open("ptsupde1")
        .fill("monthsec", "11303")
        .fill("monthsec_to", "11303")
        .fill("supno", "")
        .fill("supno_to", "");
    // amount1 is 800 + 10 × 30 = 1100, and amount3 has both returns, 50 + 20. amount5 is 1100 -
    // 100 - 20 = 980: the return already offset, B1, is not taken off there.
    EXPECT_THAT(previewed("rptsupde1", {"supno", "amount1", "amount2", "amount3", "amount4", "amount5"}),
                ElementsAre("V1 1100 100 70 20 980"));

    // An opening that the carry-forward wrote is never owed; a slip carried forward is, with history.
    firm.settings.set(setting::historyTables, true);
    slip(inp::table, "O1", Date(2024, 3, 1), 5000, 0, {{"supno", "V1"}, {"monthsec", "11303"}, {"hmark", 1}});
    slip(hinp::table, "H1", Date(2024, 3, 2), 300, 100, {{"supno", "V1"}, {"monthsec", "11303"}});
    // Closed and opened again, so that the form starts under the new setting.
    clerk.keys("{Esc}");
    clerk.open("ptsupde1")
        .fill("monthsec", "11303")
        .fill("monthsec_to", "11303")
        .fill("supno", "")
        .fill("supno_to", "");
    // H1 adds 300 to the total and 200 to what is owed: 980 + 200 = 1180. The 5000 of O1 is in
    // neither figure.
    EXPECT_THAT(previewed("rptsupde1", {"supno", "amount1", "amount5"}), ElementsAre("V1 1400 1180"));
}

TEST_F(MoneyOwedReports, PayablesStatisticsOnTheServerAreTheFiles) {
    NEEDS_TEST_SERVER();
    firm.settings.set(setting::historyTables, true);
    slip(inp::table, "R1", Date(2024, 3, 10), 800, 100, {{"supno", "V1"}, {"monthsec", "11303"}});
    // 10.01 at 30.5 is 305.305 and counts as 305. Figures with fractions are used so that a
    // difference in rounding between files and server would show.
    slip(inp::table, "R2", Date(2024, 3, 12), 10.01_d, 0,
         {{"supno", "V1"}, {"monthsec", "11303"}, {"exrate", 30.5_d}, {"curtype", "USD"}});
    slip(inp::table, "R4", Date(2024, 3, 12), 10.01_d, 0,
         {{"supno", "V2"}, {"monthsec", "11303"}, {"exrate", 30.5_d}, {"curtype", "USD"}, {"taxmark", 2}});
    slip(inpback::table, "B1", Date(2024, 3, 15), 50, 50, {{"supno", "V1"}, {"monthsec", "11303"}, {"paymark", 2}});
    slip(inpback::table, "B2", Date(2024, 3, 16), 20, 0, {{"supno", "V2"}, {"monthsec", "11303"}, {"paymark", 1}});
    slip(inp::table, "O1", Date(2024, 3, 1), 5000, 0, {{"supno", "V1"}, {"monthsec", "11303"}, {"hmark", 1}});
    slip(hinp::table, "H1", Date(2024, 3, 2), 300, 100, {{"supno", "V1"}, {"monthsec", "11303"}});
    const auto seen = [&] {
        QStringList found;
        for (const bool history : {true, false}) {
            clerk.open("ptsupde1")
                .fill("monthsec", "11303")
                .fill("monthsec_to", "11303")
                .fill("supno", "")
                .fill("supno_to", "");
            // A click turns the box over, so it is clicked just when it does not already stand as
            // wanted.
            if (history != clerk.form().get(logicalColumn("history")))
                clerk.click("history");
            found << previewed("rptsupde1", {"supno", "amount1", "amount2", "amount3", "amount4", "amount5"});
            clerk.keys("{Esc}");
        }
        return found;
    };
    const QStringList onFile = seen();
    // A line worked out by hand, 800 + 305 + 300 = 1405, shows that the lists compared below hold
    // real figures and are not merely empty alike.
    EXPECT_THAT(onFile, testing::Contains("V1 1405 200 50 0 1205"));
    moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);
}

} // namespace
} // namespace qnvex::accounts
