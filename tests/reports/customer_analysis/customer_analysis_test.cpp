/*
 * Checks the customer reports on sales, returns, costs, profits and orders against one set of
 * slips small enough to add up by hand. The constructor sets the options and writes the slips
 * through slip and their goods through line; a test may add rows or change settings, then opens a
 * form, usually through open, and compares the previewed columns as text. Several reports are
 * expected to agree, such as the net sales by customer, by month and in the profit totals.
 * Settings are changed between previews of an open form and take effect at the next one, and
 * filled boxes stay filled, so the order of steps within a test matters.
 */
#include "core/settings/modules.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Customers C1, C10 and C2. G1 is taxed at an average cost of 6, G2 untaxed at 5.
///
///   S0 C1  2023-12-28 no tax        G1 1 × 10, cost 6                         salesperson A, department D1
///   S1 C1  2024-01-10 tax added     G1 10 × 20, cost 6; G2 10 × 10, cost 0    A, D1; amount 300, tax 15
///                                   (G2 of data group N)
///   S2 C1  2024-02-05 tax included  G1 3 × 70, cost 10                        B, D2; amount 210, tax 10
///   S3 C2  2024-01-20 tax added     G1 5 × 20, cost 8, of data group N        A, D1; amount 100, tax 5
///   S4 C10 2024-03-15 no tax        G2 1 × 50, cost 45                        A; amount 50
///   R1 C1  2024-02-20 tax added     G1 2 × 20, cost 0                         D2; amount 40, tax 2
///   R2 C2  2024-03-01 tax added     G1 10 × 20, cost 7                        D1; amount 200, tax 10
///
/// Without the tax, zero costs filled and returns netted, 2024 gives C1 460 of sales (300 + 200 - 40) at a cost of
/// 128 (60 + 50 + 30 - 12), C2 -100 at -30 and C10 50 at 45: 410 at 143, a profit of 267.
struct CustomerAnalysis : ReportClerk {
    CustomerAnalysis() {
        firm.settings.set(setting::amountDecimals, 2);
        firm.settings.set(setting::dateStyle, 2);
        // With the tax left out, S2's 210 counts as 200, as its prices include 10 of tax.
        firm.settings.set(setting::analysesIncludeTax, false);
        // S1's line of G2 and R1's line carry no cost; this gives them their goods' average, 10 ×
        // 5 and 2 × 6.
        firm.settings.set(setting::zeroCostTakesAverage, true);
        firm.settings.set(setting::statisticsDeductReturns, true);
        for (const auto& [code, name] : {std::pair("C1", "甲商行"), {"C10", "丙公司"}, {"C2", "乙企業"}})
            add(ctm::table, {{"ctmno", code}, {"ctmname", name}});
        // Typed as QString so that the literals can be joined to the code with + below.
        for (const QString code : {"A", "B"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        for (const QString code : {"D1", "D2"})
            add(dept::table, {{"deptno", code}, {"deptname", "部門" + code}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"cost", 6}, {"notaxmk", 0}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"cost", 5}, {"notaxmk", 1}});
        slip(outp::table, "S0", "C1", Date(2023, 12, 28), 0, 10, 0, "A", "D1");
        line(opitem::table, "S0", "C1", Date(2023, 12, 28), "G1", 1, 10, 6);
        slip(outp::table, "S1", "C1", Date(2024, 1, 10), 1, 300, 15, "A", "D1");
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G1", 10, 20, 6);
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G2", 10, 10, 0, "N");
        slip(outp::table, "S2", "C1", Date(2024, 2, 5), 2, 210, 10, "B", "D2");
        line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 3, 70, 10);
        slip(outp::table, "S3", "C2", Date(2024, 1, 20), 1, 100, 5, "A", "D1");
        line(opitem::table, "S3", "C2", Date(2024, 1, 20), "G1", 5, 20, 8, "N");
        slip(outp::table, "S4", "C10", Date(2024, 3, 15), 0, 50, 0, "A", "");
        line(opitem::table, "S4", "C10", Date(2024, 3, 15), "G2", 1, 50, 45);
        slip(outback::table, "R1", "C1", Date(2024, 2, 20), 1, 40, 2, "", "D2");
        line(obitem::table, "R1", "C1", Date(2024, 2, 20), "G1", 2, 20, 0);
        slip(outback::table, "R2", "C2", Date(2024, 3, 1), 1, 200, 10, "", "D1");
        line(obitem::table, "R2", "C2", Date(2024, 3, 1), "G1", 10, 20, 7);
    }

    // Writes the head of a sale or a return, by the table given. The amounts are not worked out
    // from the lines, so a caller must keep the two in step: S1's 300 is 10 × 20 + 10 × 10.
    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int taxmark,
              Decimal amount, Decimal tax, const QString& salesperson, const QString& department) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"taxmark", taxmark},
                    {"amount", amount},
                    {"tax", tax},
                    {"tamount", amount + tax},
                    {"salesno", salesperson},
                    {"deptno", department}});
    }

    // The customer and date are repeated from the slip and must match it. An empty group leaves
    // the line ungrouped until groupTheUngrouped gives it one.
    void line(const TableDef& table, const QString& number, const QString& customer, Date date, const QString& goods,
              Decimal quantity, Decimal price, Decimal cost, const QString& group = {}) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"goodno", goods},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"cost", cost},
                    {"dtgno", group},
                    {"pkno", ++lines}});
    }

    /// Opens the form on the customers C1 to C2 and the year 2024.
    void open(const QString& form, const QString& dates = "tradedate") {
        // Codes compare as text, so C10 lies between C1 and C2 and falls within the range.
        clerk.open(form).fill("ctmno", "C1").fill("ctmno_to", "C2");
        // Empty dates leave the period boxes as the form opened them, for forms with a year or
        // with periods the test fills itself.
        if (!dates.isEmpty())
            clerk.fill(dates, "2024/01/01").fill(dates + "_to", "2024/12/31");
    }

    // Numbers the lines across all slips and both tables, so no two share a pkno. It is
    // initialised before the constructor's body runs, which already counts with it.
    int lines = 0;
};

// Sales, cost, then the profit as a percentage of the customer's own sales, of the total cost and
// of the total profit. For C1 the profit is 332: 332 / 460 is 72.174%, 332 / 143 is 232.168% and
// 332 / 267 is 124.345%.
const std::vector<Name> profits{"ctmno", "saleprice", "saleprice2", "pqty1", "pqty2", "pqty4"};

TEST_F(CustomerAnalysis, CustomerProfitsRankTheCustomersWithTheirMarginsAndShares) {
    open("pctmtotc");
    // C2's loss of 70 on sales of -100 is shown as -70%, keeping the sign of the profit. The loss
    // also ranks above C10's profit of 5.
    EXPECT_THAT(previewed("rpctmtotc", profits),
                ElementsAre("C1 460 128 72.174 232.168 124.345", "C2 -100 -30 -70 -48.951 -26.217",
                            "C10 50 45 10 3.497 1.873"));
    EXPECT_EQ(variable("nTotamo").toDecimal(), 410);
    EXPECT_EQ(variable("nTotcost").toDecimal(), 143);
    EXPECT_EQ(variable("nTotprof").toDecimal(), 267);
    // The second choice orders by code, as text, which puts C10 before C2.
    choose("porder", "{Right}");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno"}), ElementsAre("C1", "C10", "C2"));
}

TEST_F(CustomerAnalysis, CustomerProfitsLeaveOutTheCustomersBeyondTheRangeFromTheirShares) {
    // C3 lies just past the range that open fills in, and sells 70 at a cost of 40.
    add(ctm::table, {{"ctmno", "C3"}, {"ctmname", "丁行"}});
    slip(outp::table, "S5", "C3", Date(2024, 3, 20), 0, 70, 0, "A", "D1");
    line(opitem::table, "S5", "C3", Date(2024, 3, 20), "G2", 1, 70, 40);
    open("pctmtotc");
    // The shares are the same as without C3, so their base is the customers within the range, not
    // all sales.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "pqty4"}), ElementsAre("C1 124.345", "C2 -26.217", "C10 1.873"));
    EXPECT_EQ(variable("nTotamo").toDecimal(), 410);
    clerk.fill("ctmno_to", "C3");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno"}), ElementsAre("C1", "C2", "C3", "C10"));
    // Once C3 is in the range, its 70 joins the 410.
    EXPECT_EQ(variable("nTotamo").toDecimal(), 480);
    // C1 sorts before C10 and drops out, while C2 and C3 stay.
    clerk.fill("ctmno", "C10");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno"}), ElementsAre("C2", "C3", "C10"));
}

// The till sells to its walk-in customer 9999, whom the file does not keep and whose code sorts before every other: a
// report opened at its defaults takes that customer's sales too, so that its totals come to the firm's.
TEST_F(CustomerAnalysis, TheDefaultRangeTakesEveryCustomerTheSlipsNameTheWalkInToo) {
    slip(outp::table, "S5", "9999", Date(2024, 3, 20), 0, 70, 0, "A", "D1");
    line(opitem::table, "S5", "9999", Date(2024, 3, 20), "G2", 1, 70, 40);
    // Opened through the clerk, as open would overwrite the customer range whose defaults are
    // tested here.
    clerk.open("pctmtotc").fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    // The lower end comes from the slips, since no customer record has this code.
    EXPECT_EQ(clerk.form().entries().value("ctmno"), "9999");
    EXPECT_EQ(clerk.form().entries().value("ctmno_to"), "C2");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno"}), testing::UnorderedElementsAre("C1", "9999", "C2", "C10"));
    EXPECT_EQ(variable("nTotamo").toDecimal(), 480);
}

TEST_F(CustomerAnalysis, SalesAndReturnsStandApartAndNetToTheCustomerProfits) {
    const std::vector<Name> columns{"ctmno", "qty1", "amount1", "qty2", "amount2", "amount3", "rate"};
    open("pdob");
    // C1 sold 10 + 10 + 3 pieces for 200 + 100 + 200. The rate is returns over sales in percent:
    // 40 / 500 is 8, and C2, who returned more than the period sold, reaches 200.
    EXPECT_THAT(previewed("rpdob", columns),
                ElementsAre("C1 23 500 2 40 460 8", "C10 1 50 0 0 50 0", "C2 5 100 10 200 -100 200"));
    // Net of the returns, each customer's sales are what the profit totals count.
    open("pctmtotc");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice"}), ElementsAre("C1 460", "C2 -100", "C10 50"));
    open("pdob");
    choose("byitem", "{Right}");
    // By goods the same slips add up across customers: G1 sold 18 for 500 and had 12 back for 240.
    // The net 260 and 150 come to the same 410.
    EXPECT_THAT(previewed("rpdob2", {"goodno", "qty1", "amount1", "qty2", "amount2", "amount3"}),
                ElementsAre("G1 18 500 12 240 260", "G2 11 150 0 0 150"));
}

TEST_F(CustomerAnalysis, CustomerProfitsFollowTheSettingsOfReturnsCostsAndTax) {
    firm.settings.set(setting::statisticsDeductReturns, false);
    firm.settings.set(setting::zeroCostTakesAverage, false);
    open("pctmtotc");
    // C1's cost is 60 + 30, as the line of G2 now counts at zero, and neither R1 nor R2 is taken
    // off.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}),
                ElementsAre("C1 500 90", "C2 100 40", "C10 50 45"));
    // With the tax, S1 adds 5% to its 200 of taxed sales and every cost gains 5%, the filled one too.
    firm.settings.set(setting::analysesIncludeTax, true);
    firm.settings.set(setting::zeroCostTakesAverage, true);
    // C1's 525 is 315 from S1 and 210 from S2, and its cost 140 × 1.05. S4 bears no tax, so C10's
    // sales stay at 50 while its cost still rises from 45 to 47.25.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}),
                ElementsAre("C1 525 147", "C2 105 42", "C10 50 47.25"));
}

TEST_F(CustomerAnalysis, CustomerProfitsNarrowByDepartmentsOnlyWithBothEndsAndKeepToDataGroups) {
    open("pctmtotc");
    EXPECT_EQ(clerk.text("deptno"), "");
    EXPECT_EQ(clerk.text("deptno_to"), "D2");
    // An upper end alone does not narrow: C10 stays, though its slip names no department.
    clerk.fill("deptno_to", "D1");
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno"}), ElementsAre("C1", "C2", "C10"));
    clerk.fill("deptno", "D1");
    // With both ends at D1, C1 keeps S1 alone, and C2 has S3 less R2, 100 - 200 at 40 - 70. C10's
    // slip, without a department, is left out.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C1 300 110", "C2 -100 -30"));
    clerk.fill("deptno", "");
    // Gives the lines without a group the group Z, which the user below may not see; S1's line of
    // G2 and S3's line keep N.
    groupTheUngrouped("Z");
    firm.session.user.groups = {true, "N,X"};
    // C1 has 100 at the filled cost of 50 and C2 has 100 at 40, so C2's higher profit puts it
    // first. The returns, now of group Z, no longer count.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C2 100 40", "C1 100 50"));
    // The list is split at commas: NX is one group, not N and X, and no line belongs to it.
    firm.session.user.groups = {true, "NX"};
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(CustomerAnalysis, SlipProfitsShowEachSlipsAmountAgainstTheCostOfItsLines) {
    firm.settings.set(setting::dateStyle, 1);
    clerk.open("poprofit").fill("tradedate", "12/01/2023").fill("tradedate_to", "12/31/2024");
    const std::vector<Name> columns{"tradeno", "ctmname", "amount", "cost"};
    // Dates order by date, not by their text in the month-first style.
    EXPECT_THAT(previewed("rpoprofit", columns), ElementsAre("S0 甲商行 10 6", "S1 甲商行 300 110", "S2 甲商行 200 30",
                                                             "S4 丙公司 50 45", "S3 乙企業 100 40"));
    // The second order is by date: S0 of December 2023 comes first, although its text, beginning
    // with 12, would sort last.
    choose("psort", "{Right}");
    EXPECT_THAT(previewed("rpoprofit2", {"tradeno"}), ElementsAre("S0", "S1", "S3", "S2", "S4"));
    // The third order is by salesperson, so the slips of A precede S2, the only one of B.
    choose("psort", "{Right}");
    EXPECT_THAT(previewed("rpoprofit2", {"tradeno"}), ElementsAre("S0", "S1", "S3", "S4", "S2"));
    clerk.fill("salesno", "B").fill("deptno", "D2");
    EXPECT_THAT(previewed("rpoprofit2", {"tradeno"}), ElementsAre("S2"));
}

TEST_F(CustomerAnalysis, SlipProfitsWithTheTaxCountTheSlipsOwnTax) {
    firm.settings.set(setting::analysesIncludeTax, true);
    open("poprofit");
    // The slip keeps its whole amount though the data groups leave a line out.
    groupTheUngrouped("Z");
    firm.session.user.groups = {true, "N"};
    // S1 keeps its 315, but its cost is that of the visible line alone, 50 × 1.05. S2 and S4 have
    // no visible line and disappear.
    EXPECT_THAT(previewed("rpoprofit", {"tradeno", "amount", "tax", "cost"}),
                ElementsAre("S1 315 15 52.5", "S3 105 5 42"));
    // Lifts the restriction, so all four slips of the year return below.
    firm.session.user.groups = {};
    // A line without its slip has no salesperson, and stays out even when every salesperson is asked for.
    line(opitem::table, "S9", "C1", Date(2024, 1, 5), "G1", 1, 10, 6);
    clerk.fill("salesno", "").fill("salesno_to", "");
    EXPECT_THAT(previewed("rpoprofit", {"tradeno", "amount", "cost"}),
                ElementsAre("S1 315 115.5", "S2 210 31.5", "S4 50 47.25", "S3 105 42"));
}

TEST_F(CustomerAnalysis, TwoPeriodsStandSideBySideWithTheGrowthOfTheSecond) {
    open("pctmtot2", "");
    clerk.fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/01/31");
    clerk.fill("period2", "2024/02/01").fill("period2_to", "2024/03/31");
    // C1's second period is S2 less R1, 160 at 30 - 12, and its growth (160 - 300) / 300. C10 sold
    // nothing in the first period, so its growth is given as 0 instead of being divided by zero.
    // C2 goes from 100 to -200, a growth of -300%.
    EXPECT_THAT(previewed("rpctmtot2",
                          {"ctmno", "ctmname", "price", "price2", "pqty1", "priceb", "price2b", "pqty1b", "pqty0"}),
                ElementsAre("C1 甲商行 300 110 63.333 160 18 88.75 -46.667", "C10 丙公司 0 0 0 50 45 10 0",
                            "C2 乙企業 100 40 60 -200 -70 -65 -300"));
    // Each period on its own, zero costs filled whatever the setting says.
    firm.settings.set(setting::zeroCostTakesAverage, false);
    // The same month in both periods must give equal halves and no growth. The cost of 110 holds
    // the filled 50 for G2.
    clerk.fill("period2", "2024/01/01").fill("period2_to", "2024/01/31");
    EXPECT_THAT(previewed("rpctmtot2", {"ctmno", "price", "price2", "priceb", "price2b", "pqty0"}),
                ElementsAre("C1 300 110 300 110 0", "C2 100 40 100 40 0"));
}

TEST_F(CustomerAnalysis, YearlySalesSpreadEachCustomersSalesLessReturnsOverTheMonths) {
    open("pyearoc", "");
    EXPECT_EQ(clerk.text("year"), QString::number(firm.session.today().year()));
    clerk.fill("year", "2024");
    const std::vector<Name> months{"ctmno", "jan", "feb", "mar", "apr", "subtot"};
    // The year's totals agree with the customers' profit totals.
    EXPECT_THAT(previewed("rpyearoc", months),
                ElementsAre("C1 300 160 0 0 460", "C10 0 0 50 0 50", "C2 100 0 -200 0 -100"));
    firm.settings.set(setting::analysesIncludeTax, true);
    // The returns gain the tax as the sales do: C1's February is 210 - 42.
    EXPECT_THAT(previewed("rpyearoc", months),
                ElementsAre("C1 315 168 0 0 483", "C10 0 0 50 0 50", "C2 105 0 -210 0 -105"));
    clerk.fill("ctmno_list", "C2");
    EXPECT_THAT(previewed("rpyearoc", months), ElementsAre("C2 105 0 -210 0 -105"));
    clerk.fill("year", "2023");
    // S0 is the one slip of 2023, so C2, still in the list, must not be needed for C1 to show.
    EXPECT_THAT(previewed("rpyearoc", {"ctmno", "dec"}), ElementsAre("C1 10"));
}

TEST_F(CustomerAnalysis, TheYearIsAnEraYearInTheEraStyleAndHistoryAddsCarriedForwardSlips) {
    firm.settings.set(setting::dateStyle, 0);
    firm.settings.set(setting::historyTables, true);
    // Kept in the history tables only, without a rate, tax or cost, so that it adds a plain 30 to
    // April.
    add(houtp::table, {{"tradeno", "H1"}, {"ctmno", "C1"}, {"tradedate", Date(2024, 4, 2)}, {"amount", 30}});
    add(hopitem::table, {{"tradeno", "H1"},
                         {"ctmno", "C1"},
                         {"tradedate", Date(2024, 4, 2)},
                         {"goodno", "G1"},
                         {"tradeqty", 1},
                         {"saleprice", 30}});
    clerk.open("pyearoc").fill("ctmno", "C1").fill("ctmno_to", "C1");
    // The era year is the calendar year less 1911, so 2024 is entered as 113.
    EXPECT_EQ(clerk.text("year"), QString::number(firm.session.today().year() - 1911));
    clerk.fill("year", "113");
    EXPECT_THAT(previewed("rpyearoc", {"ctmno", "apr", "subtot"}), ElementsAre("C1 30 490"));
    // The box is ticked when the form opens with history tables in use, so this click leaves H1
    // out and 490 falls back to 460.
    clerk.click("history");
    EXPECT_THAT(previewed("rpyearoc", {"ctmno", "apr", "subtot"}), ElementsAre("C1 0 460"));
    clerk.open("pctmtotc").fill("ctmno", "C1").fill("ctmno_to", "C1");
    clerk.fill("tradedate", "113.01.01").fill("tradedate_to", "113.12.31");
    // The form opens with the history included again: H1 adds 30 to the sales and G1's average of
    // 6 to the cost of 128.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C1 490 134"));
    // With the history, a return without a cost takes the goods' cost though the setting fills no other.
    firm.settings.set(setting::zeroCostTakesAverage, false);
    // The cost is 60 + 30 - 12: S1's line of G2 and H1's line count at zero, while R1 still takes
    // off 2 × 6.
    EXPECT_THAT(previewed("rpctmtotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C1 490 78"));
}

TEST_F(CustomerAnalysis, APeriodOfEachCustomersSlipsAndReturnsInTheHomeCurrency) {
    // USD 10.25 and 0.51 of tax at 33.
    add(outp::table, {{"tradeno", "S5"},
                      {"ctmno", "C2"},
                      {"tradedate", Date(2024, 3, 20)},
                      {"taxmark", 1},
                      {"amount", 10.25_d},
                      {"tax", 0.51_d},
                      {"tamount", 10.76_d},
                      {"curtype", "USD"},
                      {"exrate", 33}});
    clerk.open("potaxtot").fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    const std::vector<Name> columns{"ctmno", "nslip", "amount", "tax", "nback", "bamount", "btax", "tamount"};
    // S5 comes to 338.25 and 16.83 of tax, which with S3's 100 and 5 makes C2's 438.25 and 21.83.
    // The last column is sales and tax less returns and their tax: 460.08 - 210 is 250.08.
    EXPECT_THAT(previewed("rpotaxtot", columns),
                ElementsAre("C1 2 510 25 1 40 2 493", "C10 1 50 0 0 0 0 50", "C2 2 438.25 21.83 1 200 10 250.08"));
    clerk.fill("ctmno_list", "C1");
    EXPECT_THAT(previewed("rpotaxtot", columns), ElementsAre("C1 2 510 25 1 40 2 493"));
}

TEST_F(CustomerAnalysis, AYearOfEachCustomersOrdersByTheMonthOfTheirDates) {
    // The last value is the exchange rate, where 0 stands for the home currency: O1 counts as 100
    // and O2 as 50 × 30, together the 1600 of January.
    for (const auto& [number, customer, date, amount, rate] :
         {std::tuple("O1", "C1", Date(2024, 1, 5), 100, 0), std::tuple("O2", "C1", Date(2024, 1, 20), 50, 30),
          std::tuple("O3", "C2", Date(2024, 4, 1), 70, 0), std::tuple("O4", "C2", Date(2023, 12, 31), 999, 0)})
        add(salc::table,
            {{"salcno", number}, {"ctmno", customer}, {"datadate", date}, {"amount", amount}, {"exrate", rate}});
    clerk.open("pdaystot").fill("year", "2024");
    EXPECT_THAT(previewed("rpdaystot", {"ctmno", "jan", "feb", "mar", "apr", "subtot"}),
                ElementsAre("C1 1600 0 0 0 1600", "C2 0 0 0 70 70"));
    // O4 is dated the last day of 2023, so it belongs to that December and was missing from the
    // year before.
    clerk.fill("year", "2023");
    EXPECT_THAT(previewed("rpdaystot", {"ctmno", "dec", "subtot"}), ElementsAre("C2 999 999"));
}

} // namespace
} // namespace qnvex::reports
