/*
 * Checks the rankings of customers, taken from the slips, and of goods, taken from the lines,
 * through their forms. Each fixture puts in its slips and opens the form in its constructor, so a
 * test starts with an open form and only changes settings, criteria or rows before it previews.
 * The slips are chosen so that tax, returns, rates and openings each move a rank or an amount.
 */
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

const Date day{2024, 3, 5};

/// Slips of customers C1 to C4: C2 with a return, C3 in a currency at rate 2, C4 of another kind.
struct CustomerRanking : ReportClerk {
    CustomerRanking() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::statisticsDeductReturns, true);
        for (const auto& [code, kind] : {std::pair{"C1", "批發"}, {"C2", "批發"}, {"C3", "批發"}, {"C4", "零售"}})
            add(ctm::table, {{"ctmno", code}, {"ctmname", QString("客戶") + code}, {"ctmkname", kind}});
        slip(outp::table, "S1", "C1", 1, 100, 105);
        // Tax included: before tax it counts as 210 / 1.05 = 200.
        slip(outp::table, "S2", "C2", 2, 210, 210);
        slip(outp::table, "S3", "C3", 1, 60, 63, 2);
        slip(outp::table, "S4", "C4", 1, 30, 31.5_d);
        slip(outback::table, "R1", "C2", 1, 100, 105);
        slip(houtp::table, "H1", "C1", 1, 50, 52.5_d);
        slip(houtp::table, "H2", "C4", 1, 900, 945, 1, 1);
        add(opitem::table, {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", day}, {"tradeqty", 7}});
        // The slip R1 belongs to C2 but this line to C1, which shows that quantities go by the
        // customer on the line and amounts by the one on the slip.
        add(obitem::table, {{"tradeno", "R1"}, {"ctmno", "C1"}, {"tradedate", day}, {"tradeqty", 2}});
        clerk.open("pctmtot");
        // Switches the history off, so H1 and H2 are out until a test clicks the box again.
        clerk.click("history");
    }

    // Amounts and quantities are set apart: a slip gets no lines here, so the ranking by amount
    // rests on the headers alone. A rate of 0 leaves the amount as it is.
    void slip(const TableDef& table, const QString& number, const QString& customer, int taxmark, Decimal amount,
              Decimal total, Decimal rate = 0, int opening = 0) {
        Values values{{"tradeno", number}, {"ctmno", customer}, {"tradedate", day}, {"taxmark", taxmark},
                      {"amount", amount},  {"tamount", total},  {"exrate", rate}};
        if (opening)
            values.emplace_back("hmark", opening);
        add(table, values);
    }

    // The rank is read from the column named tax.
    QStringList ranking() { return previewed("rpctmtot", {"tax", "ctmno", "tamount"}); }
};

// C3 has 60 × 2 = 120. C2 has 200 less its return of 100, which ties with C1 at 100 and comes
// after it by code. With the tax C2 has 210 - 105 = 105, again level with C1, and C4's 31.5 rounds
// to 32.
TEST_F(CustomerRanking, RanksTheNetAmountsWithTheTaxAndReturnsThatTheSettingsAskFor) {
    const struct {
        bool netted, withTax;
        QStringList rows;
    } cases[] = {
        {true, false, {"1 C3 120", "2 C1 100", "3 C2 100", "4 C4 30"}},
        {false, false, {"1 C2 200", "2 C3 120", "3 C1 100", "4 C4 30"}},
        // With the tax every slip counts at its total; equal totals rank by code.
        {true, true, {"1 C3 126", "2 C1 105", "3 C2 105", "4 C4 32"}},
    };
    for (const auto& [netted, withTax, rows] : cases) {
        firm.settings.set(setting::statisticsDeductReturns, netted);
        firm.settings.set(setting::analysesIncludeTax, withTax);
        SCOPED_TRACE(testing::Message() << netted << withTax);
        EXPECT_EQ(ranking(), rows);
    }
}

TEST_F(CustomerRanking, LeavesOpeningDocumentsOutWithTheHistoryTablesOffToo) {
    firm.settings.set(setting::historyTables, false);
    // An opening slip among the live ones: counted, its 900 would put C4 first.
    slip(outp::table, "S9", "C4", 1, 900, 945, 0, 1);
    EXPECT_EQ(ranking(), QStringList({"1 C3 120", "2 C1 100", "3 C2 100", "4 C4 30"}));
}

TEST_F(CustomerRanking, KeepsToTheKindTheListTheTopAndTheHistory) {
    clerk.fill("ctmkname", "零售");
    EXPECT_THAT(ranking(), ElementsAre("1 C4 30"));
    clerk.fill("ctmkname", "").fill("ctmno_list", "C2");
    // The rank is given among the customers chosen, so C2 is first here although it is third in
    // the full ranking.
    EXPECT_THAT(ranking(), ElementsAre("1 C2 100"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    clerk.fill("ntop", "2");
    // C2 has the same 100 as C1, but the limit cuts it off because equal amounts go by code.
    EXPECT_THAT(ranking(), ElementsAre("1 C3 120", "2 C1 100"));
    // Carried-forward slips count, opening documents do not.
    clerk.click("history");
    // C1 gains the 50 of H1 and overtakes C3. The limit of 2 still holds.
    EXPECT_THAT(ranking(), ElementsAre("1 C1 150", "2 C3 120"));
    clerk.fill("ntop", "-1").expect("無此資料").keys("{Alt+V}");
}

TEST_F(CustomerRanking, CountsQuantitiesOnlyWhenTheFormIsSwitchedTo) {
    // The quantity is 0 for everyone until the switch is set, even for C1, who has lines.
    EXPECT_THAT(previewed("rpctmtot", {"ctmno", "ctmname", "sumqty"}),
                ElementsAre("C3 客戶C3 0", "C1 客戶C1 0", "C2 客戶C2 0", "C4 客戶C4 0"));
    clerk.form().switches["pcalqty"] = true;
    // Live lines less live returned ones, whatever the other criteria say.
    clerk.fill("ctmkname", "零售");
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpctmtot", {"ctmno", "sumqty"}), ElementsAre("C4 0"));
    clerk.fill("ctmkname", "");
    // C1 has 7 - 2 = 5 although the returns are no longer deducted from the amounts; C2 comes
    // first with its full 200.
    EXPECT_THAT(previewed("rpctmtot", {"ctmno", "sumqty"}), ElementsAre("C2 0", "C3 0", "C1 5", "C4 0"));
}

/// Lines of goods A1 to A3 on a slip that adds the tax and one that includes it, a return of A1, and A3 sold by S9.
struct GoodsRanking : ReportClerk {
    GoodsRanking() {
        firm.settings.set(setting::statisticsDeductReturns, true);
        for (const QString code : {"A1", "A2", "A3"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}, {"notaxmk", 1}});
        // The goods are marked notaxmk as well, yet the test with tax expects it added: what
        // counts is the taxmark of the slip.
        firm.settings.set(setting::taxByGoods, true);
        for (const QString code : {"S1", "S5", "S9"})
            add(sales::table, {{"salesno", code}});
        slip(outp::table, "S1", 1, "S1");
        line(opitem::table, "S1", "A1", 2, 50);
        line(opitem::table, "S1", "A2", 10, 5);
        slip(outp::table, "S2", 2, "S1");
        // Its slip includes the tax, so the line counts as 100 without it and as 105 with it.
        line(opitem::table, "S2", "A2", 1, 105);
        slip(outp::table, "S3", 1, "S9");
        line(opitem::table, "S3", "A3", 1, 300);
        slip(outback::table, "R1", 1, "S1");
        line(obitem::table, "R1", "A1", 1, 50);
        clerk.open("pogtot");
    }

    // Slip numbers and salespersons share codes such as S1; here the last argument is the
    // salesperson. The header has no amount, as this ranking works from quantity and price of the
    // lines.
    void slip(const TableDef& table, const QString& number, int taxmark, const QString& salesperson) {
        add(table, {{"tradeno", number}, {"tradedate", day}, {"taxmark", taxmark}, {"salesno", salesperson}});
    }

    void line(const TableDef& table, const QString& number, const QString& goods, Decimal quantity, Decimal price) {
        add(table, {{"tradeno", number},
                    {"goodno", goods},
                    {"tradedate", day},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"pkno", ++lines}});
    }

    int lines = 0;

    QStringList ranking() { return previewed("rpogtot", {"line_no", "goodno", "tradeqty", "saleprice"}); }
};

TEST_F(GoodsRanking, RanksAmountsOrQuantitiesNetOfReturnsWithTheTaxOfTheSlips) {
    // The period ends today unless filled in otherwise, so the slips of the fixed day fall within
    // it.
    EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format(firm.session.today()));
    // A2 has 10 × 5 from S1 and 100 from S2; A1 has 2 × 50 less the 50 returned.
    EXPECT_THAT(ranking(), ElementsAre("1 A3 1 300", "2 A2 11 150", "3 A1 1 50"));
    // A tax added to a slip is put on, whatever the goods say; -52.5 rounds to -53.
    firm.settings.set(setting::analysesIncludeTax, true);
    // A1 is 105 - 53 = 52. Rounding only the difference, 105 - 52.5, would give 53, so each line
    // is rounded before it is added.
    EXPECT_THAT(ranking(), ElementsAre("1 A3 1 315", "2 A2 11 158", "3 A1 1 52"));
    firm.settings.set(setting::statisticsDeductReturns, false);
    clerk.click("byqty");
    // Ranked by quantity, with the return no longer deducted: A1 is back to 2 pieces and 105,
    // ahead of A3 with 1.
    EXPECT_THAT(ranking(), ElementsAre("1 A2 11 158", "2 A1 2 105", "3 A3 1 315"));
}

TEST_F(GoodsRanking, PrintsTheTopInCodeOrderAndKeepsToTheSalespersons) {
    clerk.click("byqty").click("bycode").fill("ntop", "2");
    // A1 and A3 both have 1 piece, and the code decides that A1 takes rank 2. The limit is applied
    // by rank first; only then are the rows put in code order, each keeping its rank.
    EXPECT_THAT(ranking(), ElementsAre("2 A1 1 50", "1 A2 11 150"));
    // A limit of 0 does not empty the list. A3 now drops out because S9 lies outside the range S1
    // to S5.
    clerk.fill("ntop", "0").fill("salesno", "S1").fill("salesno_to", "S5");
    EXPECT_THAT(ranking(), ElementsAre("2 A1 1 50", "1 A2 11 150"));
    // The chart shows the amounts in the order of the list.
    clerk.run([&] { clerk.form().set(integerColumn("nchart"), 5); });
    // Still ranked by quantity, but the chart draws the amounts.
    EXPECT_THAT(previewed("rpogtoto", {"goodno", "saleprice"}), ElementsAre("A1 50", "A2 150"));
    EXPECT_EQ(variable("nChart"), Value(5));
}

} // namespace
} // namespace qnvex::reports
