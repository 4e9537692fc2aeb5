/*
 * Checks the report rptdayi, which totals purchased quantities and home-currency amounts per goods
 * item and supplier, with returns and history as choices. The constructor writes current,
 * returned, carried-forward and opening slips through line and opens the form ptdayi. The tests
 * tick choices, set filters or switches and preview again, since totals and script variables
 * follow from a preview. One test repeats its previews on a server and compares them with those
 * taken before the move.
 */
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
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

/// Goods A1 from S1 (in two slips, one in a foreign currency) and from S2; a return of A1 to S2 and of A10 to S1,
/// which received none; a slip carried forward and an opening slip.
struct PurchasesPerSupplier : ReportClerk {
    PurchasesPerSupplier() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"S1", "S2"})
            add(sup::table, {{"supno", code}, {"supname", "廠商" + code}});
        add(goods::table, {{"goodno", "A1"}, {"goodname", "貨品A1"}, {"unit", "個"}, {"kindno", "K1"}, {"gw", 2}});
        add(goods::table, {{"goodno", "A10"}, {"goodname", "貨品A10"}, {"unit", "個"}, {"kindno", "K2"}, {"gw", 3}});
        line(ipitem::table, inp::table, "I1", "S1", "A1", 3, 2, 0);
        line(ipitem::table, inp::table, "I2", "S1", "A1", 1, *Decimal::parse(u"1.25"), *Decimal::parse(u"30.5"));
        line(ipitem::table, inp::table, "I3", "S2", "A1", 2, 10, 1, 0, 2);
        line(ibitem::table, inpback::table, "B1", "S2", "A1", 1, 10, 1);
        line(ibitem::table, inpback::table, "B2", "S1", "A10", 2, 4, 0);
        line(hipitem::table, hinp::table, "H1", "S2", "A1", 5, 1, 1);
        line(hipitem::table, hinp::table, "H0", "S2", "A1", 7, 1, 1, 1);
        clerk.open("ptdayi");
    }

    // Writes a slip and its single line. The rate goes on both, the tax mark on the slip alone.
    // Prices are in the slip's currency, and a rate of 0 stands for home currency, as I1 shows: 3
    // × 2 counts as 6.
    void line(const TableDef& lines, const TableDef& slips, const QString& number, const QString& supplier,
              const QString& goods, Decimal quantity, Decimal price, Decimal rate, int opening = 0, int taxmark = 1) {
        add(slips, {{"tradeno", number},
                    {"supno", supplier},
                    {"tradedate", Date(2024, 5, 2)},
                    {"exrate", rate},
                    {"taxmark", taxmark}});
        Values row = {{"tradeno", number},    {"supno", supplier},  {"goodno", goods}, {"tradedate", Date(2024, 5, 2)},
                      {"tradeqty", quantity}, {"saleprice", price}, {"exrate", rate}};
        // Lines of ibitem get no hmark, so the opening argument has no effect on a return.
        if (lines.name != "ibitem")
            row.push_back({"hmark", opening});
        add(lines, row);
    }

    const std::vector<Name> columns{"goodno", "supno", "tradeqty", "saleprice"};
};

TEST_F(PurchasesPerSupplier, TotalsEachGoodsAndSupplierInHomeCurrency) {
    // 3 × 2 at a rate of 0, and 1 × 1.25 × 30.5 rounded; history is ticked from the start.
    EXPECT_THAT(previewed("rptdayi", columns), ElementsAre("A1 S1 4 44", "A1 S2 7 25"));
}

TEST_F(PurchasesPerSupplier, OnTheServerAreTheFilesAddedUpThere) {
    NEEDS_TEST_SERVER();
    // Lines alike, each rounded before they are added; a unit that a later line of the same goods changes; a return.
    for (const char* number : {"I4", "I5"})
        line(ipitem::table, inp::table, number, "S1", "A10", 1, *Decimal::parse(u"1.01"), *Decimal::parse(u"30.5"));
    // I6 is a line without a slip or a rate, and it counts 1 × 1 in the total.
    add(ipitem::table, {{"tradeno", "I6"},
                        {"supno", "S1"},
                        {"goodno", "A10"},
                        {"tradedate", Date(2024, 5, 2)},
                        {"tradeqty", 1},
                        {"saleprice", 1},
                        {"unit", "箱"}});
    // Previews without and then with returns. The second click restores the tick, so each call
    // begins from the same state and the lists can be compared.
    const auto seen = [&] {
        QStringList found;
        for (const bool returns : {false, true}) {
            if (returns)
                clerk.click("withreturns");
            found << previewed("rptdayi", {"goodno", "supno", "tradeqty", "saleprice", "unit", "gunit", "supname"});
            if (returns)
                clerk.click("withreturns");
        }
        return found;
    };
    const QStringList onFile = seen();
    // 1.01 × 30.5 is 30.805, 31 each.
    EXPECT_THAT(onFile, testing::Contains("A10 S1 3 63  個 廠商S1"));
    Store& server = moveBooksToTestServer(firm);
    clerk.keys("{Esc}").open("ptdayi");
    EXPECT_EQ(seen(), onFile);

    // The totals come from the server as a row for each goods, supplier and unit, however many lines they have.
    int numbered = 0;
    // Each added line is for S2 and A10, with quantities 1 to 3 and prices 0 to 6. Their 21
    // combinations all occur within the first 300 lines, so the second batch brings more lines but
    // no new combination.
    const auto rowsRead = [&](int more) {
        std::vector<Row> lines;
        for (int i = 0; i < more; ++i, ++numbered)
            lines.push_back(Row(ipitem::table)
                                .set(ipitem::tradeno, QString("M%1").arg(numbered, 5, 10, QChar('0')))
                                .set(ipitem::supno, "S2")
                                .set(ipitem::goodno, "A10")
                                .set(ipitem::tradedate, Date(2024, 5, 2))
                                .set(ipitem::tradeqty, Decimal(1 + numbered % 3))
                                .set(ipitem::saleprice, Decimal(numbered % 7)));
        transacted(server, [&] { server.insertAll(ipitem::table, lines); });
        return rowsToFirstPage(clerk.form(), server);
    };
    const qint64 some = rowsRead(300), many = rowsRead(600);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    EXPECT_LT(some, 300);
}

TEST_F(PurchasesPerSupplier, AmountsTakeTheAmountDecimalsWhateverTheTotalsFollow) {
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 2);
    // With the two decimals set for totals, I2 would come to 38.13 and S1 to 44.13; the whole
    // amounts show that the setting doesn't reach them.
    EXPECT_THAT(previewed("rptdayi", columns), ElementsAre("A1 S1 4 44", "A1 S2 7 25"));
    EXPECT_EQ(variable("cAmodec").toText(), "0");
}

TEST_F(PurchasesPerSupplier, ReturnsLowerTheTotalsAndOpeningSlipsNeverCount) {
    clerk.click("withreturns");
    // S2 loses the 1 unit of B1 at 10. A10 was never received from S1, so its return stands as a
    // row of its own with negative figures.
    EXPECT_THAT(previewed("rptdayi", columns), ElementsAre("A1 S1 4 44", "A1 S2 6 15", "A10 S1 -2 -8"));
    clerk.click("history");
    // Without history the 5 units of H1 go as well: 2 - 1 = 1 unit and 20 - 10 = 10 remain for S2.
    EXPECT_THAT(previewed("rptdayi", columns), ElementsAre("A1 S1 4 44", "A1 S2 1 10", "A10 S1 -2 -8"));
}

TEST_F(PurchasesPerSupplier, AScriptMayAskForTheWeightAndAmountBeforeTaxPerCategory) {
    // Previewed for its effect, not its rows: the variable is filled while the report runs, so
    // each change of the switch needs another preview.
    previewed("rptdayi", columns);
    EXPECT_EQ(variable("cTgwrem").toText(), "");
    // I3 includes its tax: 20 / 1.05 comes to 19.
    clerk.form().switches["ptotkind"] = 1;
    previewed("rptdayi", columns);
    // All 11 units of A1 weigh 2 each, which makes 22, and the amounts are 6 + 38 + 19 + 5 = 68.
    EXPECT_EQ(variable("cTgwrem").toText(), "類別 K1 重量總計:    22.00金額總計:           68\r");
    // By the first two characters of the code; the returns net out.
    clerk.form().switches["ptotkind"] = 3;
    clerk.click("withreturns");
    previewed("rptdayi", columns);
    // A1 and A10 share their first two characters and fall together: 10 × 2 - 2 × 3 = 14 in
    // weight, and 68 - 10 - 8 = 50 in amount.
    EXPECT_EQ(variable("cTgwrem").toText(), "類別 A1 重量總計:    14.00金額總計:           50\r");
}

TEST_F(PurchasesPerSupplier, ListsKeepWholeCodes) {
    clerk.fill("supno_list", ",S2");
    EXPECT_THAT(previewed("rptdayi", columns), ElementsAre("A1 S2 7 25"));
    clerk.fill("goodno_list", ",A10");
    // S2 is still chosen, and A10 was just returned to S1, so no line is left.
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
