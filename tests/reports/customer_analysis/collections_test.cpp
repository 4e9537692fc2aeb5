/*
 * Checks two reports on money received from customers, one by the months of a year and one by five
 * free periods. The fixture's constructor sets the options and writes the receipts through
 * receipt, so a test starts with a filled store and need only open a form, fill its boxes and
 * preview. Boxes keep their contents between previews, so the steps within a test build on one
 * another and their order matters.
 */
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/hcashin.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Receipts of two customers:
///   E1 C1 2024-01-05 cash 100, cheque 50                       received 150
///   E2 C1 2024-01-20 remittance 30, allowance 5, returns 20    received 30
///   E3 C1 2024-03-02 advances 40                               received 40
///   E4 C1 2024-03-10 USD cash 10 at 31.5                       received 315
///   E5 C2 2024-02-28 cash 200                                  received 200
///   E6 C2 2023-12-31 cash 999                                  received 999
///   H1 C1 2024-02-01 cash 70, carried forward                  received 70, while 參考歷史 is ticked
struct Collections : ReportClerk {
    Collections() {
        firm.settings.set(setting::amountDecimals, 2);
        // Style 2 writes dates as yyyy/MM/dd, the form in which the period boxes are read back
        // below.
        firm.settings.set(setting::dateStyle, 2);
        // Makes the history box available and ticked when a form opens, so a first click on it
        // takes the history out.
        firm.settings.set(setting::historyTables, true);
        for (const auto& [code, name] : {std::pair("C1", "甲商行"), {"C2", "乙企業"}})
            add(ctm::table, {{"ctmno", code}, {"ctmname", name}});
        receipt(cashin::table, "E1", "C1", Date(2024, 1, 5), {{"cashpay", 100}, {"checkpay", 50}});
        receipt(cashin::table, "E2", "C1", Date(2024, 1, 20), {{"ttpay", 30}, {"dispay", 5}, {"backpay", 20}});
        receipt(cashin::table, "E3", "C1", Date(2024, 3, 2), {{"prepay", 40}});
        receipt(cashin::table, "E4", "C1", Date(2024, 3, 10),
                {{"cashpay", 10}, {"curtype", "USD"}, {"exrate", 31.5_d}});
        receipt(cashin::table, "E5", "C2", Date(2024, 2, 28), {{"cashpay", 200}});
        receipt(cashin::table, "E6", "C2", Date(2023, 12, 31), {{"cashpay", 999}});
        receipt(hcashin::table, "H1", "C1", Date(2024, 2, 1), {{"cashpay", 70}});
    }

    // Takes the payments by value, because it appends the columns common to all receipts to them
    // before adding the row.
    void receipt(const TableDef& table, const QString& number, const QString& customer, Date date, Values paid) {
        paid.insert(paid.end(), {{"cashino", number}, {"ctmno", customer}, {"datadate", date}});
        add(table, paid);
    }
};

TEST_F(Collections, AYearSpreadsTheMoneyReceivedOverItsMonthsInTheHomeCurrency) {
    clerk.open("pyctmcash").fill("year", "2024");
    const std::vector<Name> months{"ctmno", "jan", "feb", "mar", "apr", "subtot"};
    // C1's January is 150 + 30, since E2's allowance and returns are not money received; its March
    // is 40 + 315, the dollars taken at their rate. H1 alone makes up February.
    EXPECT_THAT(previewed("rpyctmcash", months), ElementsAre("C1 180 70 355 0 605", "C2 0 200 0 0 200"));
    clerk.click("history");
    // Without the history H1's 70 goes, from February and from the total: 605 becomes 535.
    EXPECT_THAT(previewed("rpyctmcash", months), ElementsAre("C1 180 0 355 0 535", "C2 0 200 0 0 200"));
    clerk.fill("ctmno_list", "C2");
    EXPECT_THAT(previewed("rpyctmcash", {"ctmno", "subtot"}), ElementsAre("C2 200"));
    clerk.fill("year", "2023");
    EXPECT_THAT(previewed("rpyctmcash", {"ctmno", "dec", "subtot"}), ElementsAre("C2 999 999"));
}

TEST_F(Collections, FivePeriodsSideBySideEachCountWhatItTookIn) {
    clerk.open("pctmtot5");
    // The periods start as the five months up to this one.
    const Date month = firm.session.today().firstOfMonth();
    // The first period's start box is named datadate, not after a number as the others are.
    EXPECT_EQ(clerk.text("datadate"), month.addMonths(-4).toQDate().toString("yyyy/MM/dd"));
    EXPECT_EQ(clerk.text("period5_to"), month.lastOfMonth().toQDate().toString("yyyy/MM/dd"));
    // The fifth period overlaps the first two, to show that a receipt counts in every period that
    // holds its date. Its last day is E5's own, so the end of a period is included.
    const std::pair<const char*, const char*> periods[]{{"2024-01-01", "2024-01-31"},
                                                        {"2024-02-01", "2024-02-29"},
                                                        {"2024-03-01", "2024-03-31"},
                                                        {"2023-12-01", "2023-12-31"},
                                                        {"2024-01-15", "2024-02-28"}};
    const char* boxes[]{"datadate", "period2", "period3", "period4", "period5"};
    for (int period = 0; period < 5; ++period)
        clerk.fill(boxes[period], periods[period].first).fill(QString(boxes[period]) + "_to", periods[period].second);
    // C1's fifth amount is E2's 30 and H1's 70, both already counted in the first and second
    // periods; the total simply adds the five, 180 + 70 + 355 + 0 + 100.
    EXPECT_THAT(previewed("rpctmtot5", {"ctmno", "amount1", "amount2", "amount3", "amount4", "amount5", "subtot"}),
                ElementsAre("C1 180 70 355 0 100 705", "C2 0 200 0 999 200 1399"));
    clerk.click("history");
    // H1 stood in two periods, so leaving it out lowers C1's total by twice 70, from 705 to 565.
    EXPECT_THAT(previewed("rpctmtot5", {"ctmno", "amount2", "amount5", "subtot"}),
                ElementsAre("C1 0 30 565", "C2 200 200 1399"));
    clerk.fill("ctmno", "C2").fill("ctmno_to", "C2");
    EXPECT_THAT(previewed("rpctmtot5", {"ctmno", "subtot"}), ElementsAre("C2 1399"));
}

} // namespace
} // namespace qnvex::reports
