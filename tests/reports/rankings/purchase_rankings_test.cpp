/*
 * Checks the rankings of suppliers and of goods by purchase amount, as a list and as charts,
 * through their forms. The fixture puts in purchase lines that a ranking must take in, convert or
 * pass over, and each test then varies a setting or a criterion and previews again. A line counts
 * at quantity × price × rate, and the history box is on when a form opens.
 */
#include "core/settings/modules.h"
#include "platform/report/chart.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

const Date day{2024, 3, 5};

/// Lines from P1, from P2 in a currency at rate 3, and from P15, who is not on file; one carried forward from P1 and
/// an opening one of P2; a purchase return of P2.
struct PurchaseRanking : ReportClerk {
    PurchaseRanking() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"P1", "P2"})
            add(sup::table, {{"supno", code}, {"supname", "廠商" + code}});
        for (const QString code : {"A1", "A2"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        add(inp::table, {{"tradeno", "I1"}, {"tradedate", day}});
        line(ipitem::table, "P1", "A1", 2, 100);
        line(ipitem::table, "P2", "A2", 10, 10, 3);
        line(ipitem::table, "P15", "A1", 1, 150);
        // P15 has no supplier row: its 150 is missing from the ranking of suppliers but counts in
        // that of goods.
        line(hipitem::table, "P1", "A2", 1, 400);
        line(hipitem::table, "P2", "A1", 5, 1000, 0, 1);
        // Worth 300, as much as P2 delivered, yet P2 still ranks with 300: returns are not
        // deducted here.
        line(ibitem::table, "P2", "A2", 10, 30);
    }

    // A rate of 0 leaves the amount as it is: P1's 2 × 100 counts as 200, while P2's 10 × 10 at
    // rate 3 counts as 300.
    void line(const TableDef& table, const QString& supplier, const QString& goods, Decimal quantity, Decimal price,
              Decimal rate = 0, int opening = 0) {
        Values values{{"tradeno", "I1"},      {"supno", supplier},  {"goodno", goods}, {"tradedate", day},
                      {"tradeqty", quantity}, {"saleprice", price}, {"exrate", rate},  {"line_no", ++lines}};
        if (opening)
            values.emplace_back("hmark", opening);
        add(table, values);
    }

    // Initialized before the constructor's body runs, which already numbers lines with it.
    int lines = 0;
};

// P1 has 200 + 400 carried forward. Without the history it falls to 200, behind P2, so the ranks
// swap.
TEST_F(PurchaseRanking, RanksSuppliersOnFileByWhatWasReceivedWithTheRankWhereTheQuantityStood) {
    clerk.open("psuptot");
    EXPECT_THAT(previewed("rpsuptot", {"tradeqty", "supno", "supname", "saleprice"}),
                ElementsAre("1 P1 廠商P1 600", "2 P2 廠商P2 300"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpsuptot", {"tradeqty", "supno", "saleprice"}), ElementsAre("1 P2 300", "2 P1 200"));
    clerk.fill("supno_list", "P1");
    EXPECT_THAT(previewed("rpsuptot", {"supno", "saleprice"}), ElementsAre("P1 200"));
    // The list of codes is emptied by the preview, so the next one is not limited by it.
    EXPECT_EQ(clerk.text("supno_list"), "");
    clerk.fill("ntop", "-1").expect("無此資料").keys("{Alt+V}");
}

TEST_F(PurchaseRanking, LeavesOpeningLinesOutWithTheHistoryTablesOffToo) {
    firm.settings.set(setting::historyTables, false);
    // An opening line worth 7000 among the live ones; P2 must stay at 300.
    line(ipitem::table, "P2", "A1", 7, 1000, 0, 1);
    clerk.open("psuptot");
    EXPECT_THAT(previewed("rpsuptot", {"tradeqty", "supno", "saleprice"}), ElementsAre("1 P2 300", "2 P1 200"));
}

// Without the history A1 has 2 × 100 from P1 and 1 × 150 from P15, 350 for 3 pieces.
TEST_F(PurchaseRanking, RanksGoodsOfEverySupplierWithTheirQuantities) {
    clerk.open("pigtot").click("history");
    EXPECT_THAT(previewed("rpigtot", {"line_no", "goodno", "tradeqty", "saleprice"}),
                ElementsAre("1 A1 3 350", "2 A2 10 300"));
    clerk.fill("ntop", "1");
    EXPECT_THAT(previewed("rpigtot", {"line_no", "goodno"}), ElementsAre("1 A1"));
}

TEST_F(PurchaseRanking, DrawsEveryChartTypeOrTheList) {
    clerk.open("psuptot");
    EXPECT_EQ(clerk.form().get(integerColumn("nchart")), Value(12));
    std::vector<QImage> drawn;
    // The types count from 1, and 12 stands for the list, so a chart type may not take that
    // number.
    for (int type = 1; type <= report::chartTypeNames().size(); ++type) {
        clerk.run([&] {
            clerk.form().set(integerColumn("nchart"), type);
            clerk.form().refresh();
        });
        SCOPED_TRACE(type);
        EXPECT_THAT(previewed("rpsuptoo", {"supno", "saleprice"}), ElementsAre("P1 600", "P2 300"));
        EXPECT_EQ(variable("nChart"), Value(type));
        const RecordedOutput& output = firm.outputs.at(0);
        EXPECT_THAT(output.texts(), testing::IsSupersetOf({"進貨額", "P1", "600"}));
        drawn.push_back(report::toImage(output.pages.pages.at(0), output.pages.paper, 48));
        // Compares the new picture with each earlier one, so two types drawn alike fail by name.
        for (size_t other = 0; other + 1 < drawn.size(); ++other)
            EXPECT_NE(drawn[other], drawn.back()) << "the same as type " << other + 1;
    }
    clerk.run([&] { clerk.form().set(integerColumn("nchart"), 12); });
    EXPECT_THAT(previewed("rpsuptot", {"supno"}), ElementsAre("P1", "P2"));
}

} // namespace
} // namespace qnvex::reports
