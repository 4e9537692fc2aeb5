/*
 * Builds a small set of books for March 2024, runs the goods profit report and the category,
 * purchase-and-sale and monthly average analyses over them, and compares chosen columns of the
 * previewed rows with figures worked out by hand. The fixture fills the tables first and then
 * opens pprofit, so each test starts with that form open and changes settings, entries or options
 * before it previews again. Tests of another analysis close that form and open their own over the
 * same books. Rows are compared as text, one string per row with the cells separated by blanks.
 */
#include "core/settings/modules.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// G1 of supplier S1 is sold twice and returned twice at no cost; G2 of S2 is sold at no cost; G3 has no main
/// supplier and G2X is not on file.
struct GoodsProfit : ReportClerk {
    // The books come before the form is opened because its ranges open from what is on file: the
    // supplier range ends at S2, and the goods range at the goods then known.
    GoodsProfit() {
        firm.settings.set(setting::statisticsDeductReturns, true);
        firm.settings.set(setting::zeroCostTakesAverage, true);
        for (const QString code : {"S1", "S2"})
            add(sup::table, {{"supno", code}, {"supname", "廠商" + code}});
        // Average cost and standard cost differ for G1 (8 and 7) and G2 (5 and 4), so an expected
        // figure tells which of the two was used. G3 has 3 for both.
        goods("G1", 8, 7, "S1");
        goods("G2", 5, 4, "S2");
        goods("G3", 3, 3, "");
        // O2 is stored before O1 although it is numbered and dated later, so a listing that shows
        // O1 first has been sorted and does not merely repeat the order of entry.
        add(outp::table, {{"tradeno", "O2"}, {"tradedate", Date(2024, 3, 2)}, {"taxmark", 1}, {"salesno", "A"}});
        line(opitem::table, "O2", "G1", 2, 20, 9, 1);
        line(opitem::table, "O2", "G2", 1, 10, 0, 2);
        add(outp::table, {{"tradeno", "O1"}, {"tradedate", Date(2024, 3, 1)}, {"taxmark", 1}, {"salesno", "A"}});
        line(opitem::table, "O1", "G3", 1, 10, 2, 1);
        line(opitem::table, "O1", "G2X", 1, 5, 1, 2);
        add(outback::table, {{"tradeno", "B1"}, {"tradedate", Date(2024, 3, 3)}, {"taxmark", 1}});
        // The cost of 0 makes the return take the 8 on file: the sales cost 2 x 9 = 18, the return
        // gives back 2 x 8 = 16, and 2 remain.
        line(obitem::table, "B1", "G1", 2, 20, 0, 1);
        clerk.open("pprofit");
        clerk.fill("tradedate_to", firm.session.format(Date(2024, 3, 31)));
    }

    void goods(const QString& code, Decimal cost, Decimal standard, const QString& supplier) {
        add(goods::table,
            {{"goodno", code}, {"goodname", "貨品" + code}, {"cost", cost}, {"scost", standard}, {"supno", supplier}});
    }

    // Every line is dated 1 March whatever the date of its slip. The running pkno keeps the lines
    // apart across all the tables, while at is the line's place on its own slip.
    void line(const TableDef& table, const QString& number, const QString& goods, Decimal quantity, Decimal price,
              Decimal cost, int at) {
        add(table, {{"tradeno", number},
                    {"goodno", goods},
                    {"tradedate", Date(2024, 3, 1)},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"cost", cost},
                    {"line_no", at},
                    {"pkno", ++lines}});
    }

    /// Opens a report of a period over March 2024, where the lines are.
    void openOverMarch(const QString& function) {
        // Escape closes the form that is open, since the constructor or an earlier step has left
        // one. The dates must be filled in because these analyses open at the current month, which
        // would miss the lines of March 2024.
        clerk.keys("{Esc}").open(function);
        clerk.fill("tradedate", firm.session.format(Date(2024, 3, 1)))
            .fill("tradedate_to", firm.session.format(Date(2024, 3, 31)));
    }

    // Sets an option directly on the form instead of by keystrokes, then refreshes it. The choice
    // stays for the later previews of the same form.
    void choose(const ColumnDef& options, const Value& value) {
        clerk.run([&] {
            clerk.form().set(options, value);
            clerk.form().refresh();
        });
    }

    int lines = 0;
    // Here saleprice2 is the total cost and cost the cost per piece. An empty supplier leaves two
    // blanks in a row, as in "G2X  1 5 1 1".
    const std::vector<Name> columns{"goodno", "supno", "tradeqty", "saleprice", "saleprice2", "cost"};
};

TEST_F(GoodsProfit, NetsTheReturnsGoodsByGoodsAtTheCostOfTheirNetQuantity) {
    // G1 nets to nothing but the 2 that its sales cost beyond the returns, which is then its cost per piece.
    EXPECT_THAT(previewed("rpprofit", columns),
                ElementsAre("G1 S1 0 0 2 2", "G2 S2 1 10 5 5", "G2X  1 5 1 1", "G3  1 10 2 2"));
    // Only the sale of G2 falls to 0. The return of G1 is still costed at the 8 on file, so G1
    // keeps its 2.
    firm.settings.set(setting::zeroCostTakesAverage, false);
    EXPECT_THAT(previewed("rpprofit", columns),
                ElementsAre("G1 S1 0 0 2 2", "G2 S2 1 10 0 0", "G2X  1 5 1 1", "G3  1 10 2 2"));
    // Without the returns G1 shows its sales alone: 2 pieces, 40 sold, 2 x 9 = 18 cost.
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpprofit", {"goodno", "tradeqty", "saleprice", "saleprice2"}),
                ElementsAre("G1 2 40 18", "G2 1 10 0", "G2X 1 5 1", "G3 1 10 2"));
}

TEST_F(GoodsProfit, AGoodsRangeLeavesOutTheLinesBeyondItThoughItOpensAtTheGoodsOnFile) {
    // Late in the month, so that the month is read in the file's order.
    add(outp::table, {{"tradeno", "O3"}, {"tradedate", Date(2024, 3, 20)}, {"taxmark", 1}, {"salesno", "A"}});
    add(opitem::table, {{"tradeno", "O3"},
                        {"goodno", "G4"},
                        {"tradedate", Date(2024, 3, 20)},
                        {"tradeqty", 1},
                        {"saleprice", 7},
                        {"pkno", ++lines}});
    EXPECT_THAT(previewed("rpprofit", {"goodno"}), ElementsAre("G1", "G2", "G2X", "G3"));
    // An empty end lifts the limit, so G4 appears, although it has no goods record.
    clerk.fill("goodno_to", "");
    EXPECT_THAT(previewed("rpprofit", {"goodno"}), ElementsAre("G1", "G2", "G2X", "G3", "G4"));
}

TEST_F(GoodsProfit, TheStandardCostTimesTheNetQuantityStandsForTheCost) {
    // G1 nets to 0 pieces and so costs 0, yet its cost per piece still shows the standard 7. G2X
    // has no goods record to take a standard cost from and shows 0.
    choose(integerColumn("costkind"), 2);
    EXPECT_THAT(previewed("rpprofit", columns),
                ElementsAre("G1 S1 0 0 0 7", "G2 S2 1 10 4 4", "G2X  1 5 0 0", "G3  1 10 3 3"));
}

TEST_F(GoodsProfit, MainSuppliersNarrowTheGoodsAndSubtotalThem) {
    EXPECT_EQ(clerk.text("supno"), "");
    EXPECT_EQ(clerk.text("supno_to"), "S2");
    choose(logicalColumn("subtot"), true);
    EXPECT_THAT(previewed("rpprofits", {"supno", "goodno"}), ElementsAre(" G2X", " G3", "S1 G1", "S2 G2"));
    // A start of S1 drops the goods with a blank supplier, which sort before it.
    clerk.fill("supno", "S1");
    EXPECT_THAT(previewed("rpprofits", {"supno", "goodno"}), ElementsAre("S1 G1", "S2 G2"));
    // The list narrows the goods to S2 although the range still runs from S1 to S2, and it is
    // empty again after the run.
    clerk.fill("supno_list", "S2");
    EXPECT_THAT(previewed("rpprofits", {"supno", "goodno"}), ElementsAre("S2 G2"));
    EXPECT_EQ(clerk.text("supno_list"), "");
    // A range whose start lies beyond its end finds nothing and brings up the message. The
    // expectation is set before the keys that raise it.
    clerk.fill("supno", "S2").fill("supno_to", "S1").expect("無此資料").keys("{Alt+V}");
}

TEST_F(GoodsProfit, AGoodsListServesOneRunAndTakesTheReturnsAlong) {
    clerk.fill("goodno_list", "G1");
    EXPECT_THAT(previewed("rpprofit", columns), ElementsAre("G1 S1 0 0 2 2"));
    EXPECT_THAT(previewed("rpprofit", {"goodno"}), ElementsAre("G1", "G2", "G2X", "G3"));
}

TEST_F(GoodsProfit, TheSecondFormatListsTheSalesLinesBySlipWithoutReturns) {
    firm.settings.set(setting::profitSecondFormat, true);
    const std::vector<Name> perLine{"tradeno", "goodno", "saleprice", "saleprice2", "cost"};
    EXPECT_THAT(previewed("rprofit1", perLine),
                ElementsAre("O1 G3 10 2 2", "O1 G2X 5 1 1", "O2 G1 40 18 9", "O2 G2 10 5 5"));
    // Subtotals bring back the rpprofits layout and order the lines by supplier and goods: G2X now
    // precedes G3 within O1. The standard cost makes G1 2 x 7 = 14.
    choose(logicalColumn("subtot"), true);
    choose(integerColumn("costkind"), 2);
    EXPECT_THAT(previewed("rpprofits", perLine),
                ElementsAre("O1 G2X 5 0 0", "O1 G3 10 3 3", "O2 G1 40 14 7", "O2 G2 10 4 4"));
}

/// Categories: G1 K1 / M1, G2 K2 / M1, G3 K1 / M2; G2X is not on file and adds up under a blank one. With the returns
/// netted in, G1 sells nothing: K1 is G3's 1 for 10, K2 G2's 1 for 10 and the blank G2X's 1 for 5, of 25 in all.
TEST_F(GoodsProfit, CategoriesAddUpTheirGoodsAtTheLevelChosen) {
    for (const auto& [code, category, middle] :
         {std::tuple("G1", "K1", "M1"), std::tuple("G2", "K2", "M1"), std::tuple("G3", "K1", "M2")})
        transacted(firm.store, [&] {
            firm.store.update(goods::table,
                              {{goods::kindno, Term(QString(category))}, {goods::mkindno, Term(QString(middle))}},
                              goods::goodno == code);
        });
    openOverMarch("pgktot");
    const std::vector<Name> columns{"kindno", "tradeqty", "saleprice", "pqty1"};
    EXPECT_THAT(previewed("rpgktot", columns), ElementsAre(" 1 5 20", "K1 1 10 40", "K2 1 10 40"));
    // At the middle level M1 joins G1 and G2, but G1 nets to nothing, so M1 shows only G2's 1 for
    // 10.
    choose(integerColumn("ktype"), 2);
    EXPECT_THAT(previewed("rpgktot", columns), ElementsAre(" 1 5 20", "M1 1 10 40", "M2 1 10 40"));
    choose(integerColumn("ktype"), 1);
    // With G1's 40 back in, the sales are 65 in all: K1 has 40 + 10 = 50, or 76.923 percent.
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpgktot", columns), ElementsAre(" 1 5 7.692", "K1 3 50 76.923", "K2 1 10 15.385"));
}

TEST_F(GoodsProfit, EachGoodsItemsPurchasesAndSalesWithTheirReturnsSideBySide) {
    const auto received = [&](const TableDef& table, const QString& goods, Decimal quantity, Decimal price,
                              Decimal rate, int hmark = 0) {
        Values values{{"tradeno", "I1"},      {"goodno", goods},    {"tradedate", Date(2024, 3, 1)},
                      {"tradeqty", quantity}, {"saleprice", price}, {"exrate", rate}};
        if (hmark != 0)
            values.emplace_back("hmark", hmark);
        add(table, values);
    };
    // A rate of 0 counts as 1, so G1 comes to 5 x 8 = 40, whereas G2 at rate 30 comes to 3 x 4 x
    // 30 = 360.
    received(ipitem::table, "G1", 5, 8, 0);
    received(ipitem::table, "G2", 3, 4, 30);
    received(ibitem::table, "G1", 1, 8, 0);
    // What the carry-forward opens G3 with was received in no period.
    received(ipitem::table, "G3", 9, 1, 0, 1);
    openOverMarch("pginout");
    const std::vector<Name> columns{"goodno", "iqty",    "iamount", "ibqty",   "ibamount",
                                    "oqty",   "oamount", "obqty",   "obamount"};
    EXPECT_THAT(previewed("rpginout", columns), ElementsAre("G1 5 40 1 8 2 40 2 40", "G2 3 360 0 0 1 10 0 0",
                                                            "G2X 0 0 0 0 1 5 0 0", "G3 0 0 0 0 1 10 0 0"));
    clerk.fill("goodno", "G2").fill("goodno_to", "G2");
    EXPECT_THAT(previewed("rpginout", columns), ElementsAre("G2 3 360 0 0 1 10 0 0"));

    // Net of their returns, over the three months from January to March.
    clerk.keys("{Esc}").open("pmoutavg");
    // A start in the middle of January still counts the whole month, so the divisor is 3: G1's net
    // purchases of 5 - 1 = 4 average 1.333 a month.
    clerk.fill("tradedate", firm.session.format(Date(2024, 1, 15)))
        .fill("tradedate_to", firm.session.format(Date(2024, 3, 31)));
    EXPECT_THAT(
        previewed("rpmoutavg", {"goodno", "sqty", "samount", "savg", "pqty", "pamount", "pavg"}),
        ElementsAre("G1 0 0 0 4 32 1.333", "G2 1 10 0.333 3 360 1", "G2X 1 5 0.333 0 0 0", "G3 1 10 0.333 0 0 0"));
    EXPECT_EQ(variable("lnMonths"), 3);

    // Carried forward, 2 of G1 at 8 and 1 of G3 at 2.5 at rate 3 count with history ticked: 7.5 to the dollar.
    firm.settings.set(setting::historyTables, true);
    firm.settings.set(setting::amountDecimals, 0);
    // These add to the purchases already there: G1 has 5 + 2 = 7 pieces for 40 + 16 = 56. G3 shows
    // only this one piece, as its 9 marked with hmark stay out.
    received(hipitem::table, "G1", 2, 8, 0);
    received(hipitem::table, "G3", 1, 2.5_d, 3);
    openOverMarch("pginout");
    EXPECT_THAT(previewed("rpginout", {"goodno", "iqty", "iamount"}),
                ElementsAre("G1 7 56", "G2 3 360", "G2X 0 0", "G3 1 8"));
}

TEST_F(GoodsProfit, TheAnalysesOfAPeriodOpenAtThisMonth) {
    const Date today = firm.session.today();
    for (const QString function : {"pgktot", "pginout", "pmoutavg"}) {
        clerk.keys("{Esc}").open(function);
        EXPECT_EQ(clerk.text("tradedate"), firm.session.format(today.firstOfMonth())) << function.toStdString();
        EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format(today.lastOfMonth())) << function.toStdString();
    }
}

} // namespace
} // namespace qnvex::reports
