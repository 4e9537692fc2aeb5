/*
 * Checks the yearly table of the psamonth form, one report for each salesperson with a row for
 * each customer and a column for each month. The constructor stores slips that each differ in one
 * respect, such as tax type, rate, payment or year, then opens the form for S1 to S2; the tests
 * change the year, the date kind, the department or the tax setting and compare whole rows.
 * Amounts are net sales, so returns are taken off.
 */
#include "core/settings/modules.h"
#include "core/settings/printing.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// S1 sold to C1 in 2024 in January (tax included), March (tax added, unpaid), June (at rate 2) and July (carried
/// forward), and August as an opening balance; to C2 in February, all of it returned; to C3 in December 2023, paid
/// in 2024. S2 has stopped and sold nothing.
struct YearlySales : ReportClerk {
    YearlySales() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::analysesIncludeTax, false);
        add(sales::table, {{"salesno", "S1"}, {"salesname", "業務S1"}});
        add(sales::table, {{"salesno", "S2"}, {"stopmark", 1}});
        for (const QString code : {"C1", "C2", "C3"})
            add(ctm::table, {{"ctmno", code}});
        slip(outp::table, "O1", "C1", Date(2024, 1, 10),
             {{"taxmark", 2}, {"amount", 105}, {"tamount", 105}, {"moneypay", 105}, {"paydate", Date(2024, 2, 1)}});
        // It has a paid date but no money paid, so it counts by slip date and not among the
        // settled slips.
        slip(outp::table, "O2", "C1", Date(2024, 3, 5),
             {{"taxmark", 1}, {"amount", 100}, {"tax", 5}, {"tamount", 105}, {"paydate", Date(2024, 3, 10)}});
        slip(outp::table, "O3", "C2", Date(2024, 2, 1), {{"taxmark", 1}, {"amount", 40}, {"tax", 2}, {"tamount", 42}});
        // Takes back the whole of O3 in the same month, so by slip date C2 comes to 40 - 40 = 0
        // and has no row.
        slip(outback::table, "B1", "C2", Date(2024, 2, 20),
             {{"taxmark", 1}, {"amount", 40}, {"tax", 2}, {"tamount", 42}, {"paydate", Date(2024, 3, 1)}});
        // Sold in 2023 and paid in 2024: outside the year by slip date, inside it by paid date.
        slip(outp::table, "O4", "C3", Date(2023, 12, 20),
             {{"taxmark", 3}, {"amount", 30}, {"tamount", 30}, {"moneypay", 30}, {"paydate", Date(2024, 1, 15)}});
        slip(outp::table, "O6", "C1", Date(2024, 6, 1),
             {{"taxmark", 1},
              {"amount", 10},
              {"tax", 1},
              {"tamount", 11},
              {"exrate", 2},
              {"moneypay", 11},
              {"paydate", Date(2024, 6, 5)}});
        slip(houtp::table, "H1", "C1", Date(2024, 7, 1), {{"taxmark", 3}, {"amount", 9}, {"tamount", 9}});
        // An opening balance; the 0 expected for August shows that it is left out.
        slip(outp::table, "O7", "C1", Date(2024, 8, 1), {{"amount", 8}, {"tamount", 8}, {"hmark", 1}});
        clerk.open("psamonth");
        clerk.fill("salesno", "S1").fill("salesno_to", "S2");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, const Values& figures) {
        Values values{{"tradeno", number}, {"salesno", "S1"}, {"ctmno", customer}, {"tradedate", date}};
        values.insert(values.end(), figures.begin(), figures.end());
        add(table, values);
    }

    const std::vector<Name> months{"ctmno", "jan", "feb", "mar", "jun", "jul", "aug", "dec", "subtot"};
};

TEST_F(YearlySales, SpreadsEachCustomersNetSalesOverTheMonthsForEverySalesperson) {
    // The form opens with the current year counted from 1911, so 2024 is typed as 113.
    EXPECT_EQ(clerk.text("year"), QString::number(firm.session.today().year() - 1911));
    clerk.fill("year", "113");
    // C2's sales and return cancel out; S2 gets its report, empty.
    EXPECT_THAT(previewed("rpsamonth", months, 2), ElementsAre("C1 100 0 100 20 9 0 0 229"));
    EXPECT_EQ(variable("lcSalesno"), Value("S1"));
    EXPECT_EQ(variable("lcSalesno", 1), Value("S2"));
    firm.settings.set(setting::analysesIncludeTax, true);
    // With tax, O1 and O2 count 105 each and O6 11 × 2 = 22; H1 has no tax and stays 9, which
    // makes 241.
    EXPECT_THAT(previewed("rpsamonth", months, 2), ElementsAre("C1 105 0 105 22 9 0 0 241"));
}

TEST_F(YearlySales, ByPaidDateTakesSettledSlipsAndEveryReturnInTheMonthOfTheirSlipDate) {
    clerk.fill("year", "113");
    choose("datekind", "{Right}");
    // The paid date decides only whether a slip is taken; its column is still that of the slip
    // date. O1, paid in February, stands in January, and O4 in December though that was 2023. The
    // unpaid O2, O3 and H1 drop out, while the return B1 stays and leaves C2 at -40.
    EXPECT_THAT(previewed("rpsamonth", months, 2),
                ElementsAre("C1 100 0 0 20 0 0 0 120", "C2 0 -40 0 0 0 0 0 -40", "C3 0 0 0 0 0 0 30 30"));
}

TEST_F(YearlySales, KeepsToTheDepartmentTyped) {
    for (const QString code : {"D1", "D2"})
        add(dept::table, {{"deptno", code}});
    slip(outp::table, "O8", "C1", Date(2024, 9, 1), {{"amount", 50}, {"deptno", "D2"}});
    // A return of the other department; were it taken too, September would come to 50 - 50 = 0.
    // The fixture's own slips have no department and stay out, so the year's total is 50 as well.
    slip(outback::table, "B2", "C1", Date(2024, 9, 2), {{"amount", 50}, {"deptno", "D1"}});
    clerk.fill("year", "113").fill("deptno", "D2");
    EXPECT_THAT(previewed("rpsamonth", {"ctmno", "sep", "subtot"}, 2), ElementsAre("C1 50 50"));
}

TEST_F(YearlySales, TakesTheYearInTheDateStyle) {
    // In this date style the year is typed as 2024 and must give the same row as 113 does above.
    firm.settings.set(setting::dateStyle, 2);
    clerk.fill("year", "2024");
    EXPECT_THAT(previewed("rpsamonth", months, 2), ElementsAre("C1 100 0 100 20 9 0 0 229"));
}

} // namespace
} // namespace qnvex::reports
