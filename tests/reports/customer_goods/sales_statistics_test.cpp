/*
 * Checks the sales statistics of the form pdcgpro, which total quantity and amount for each pair
 * of goods item and customer. The fixture covers the three tax marks on sales slips, adds one
 * return for each customer and leaves the form open over 2024. Options clicked in a test stay on
 * for its later previews, so the order of clicks matters where several are combined. Expected
 * amounts come from the lines, read by the tax mark and rate of the slip with the same tradeno.
 */
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// G1 (支) is taxed, G2 (個) untaxed.
///
///   S1 C1 2024-01-10 tax added     G1 10 × 100; G2 4 × 50
///   S2 C1 2024-02-05 tax included  G1 2 × 95 (price 95)
///   S3 C2 2024-02-06 no tax        G1 1 × 100
///   R1 C1 2024-02-20 tax added     G1 3 × 100
///   R2 C2 2024-03-01 tax added     G2 1 × 50
struct SalesStatistics : ReportClerk {
    SalesStatistics() {
        firm.settings.set(setting::amountDecimals, 2);
        firm.settings.set(setting::dateStyle, 2);
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"unit", "支"}, {"notaxmk", 0}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"unit", "個"}, {"notaxmk", 1}});
        slip(outp::table, "S1", "C1", Date(2024, 1, 10), 1);
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G1", 10, 100);
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G2", 4, 50);
        slip(outp::table, "S2", "C1", Date(2024, 2, 5), 2);
        line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 2, 95);
        slip(outp::table, "S3", "C2", Date(2024, 2, 6), 0);
        line(opitem::table, "S3", "C2", Date(2024, 2, 6), "G1", 1, 100);
        slip(outback::table, "R1", "C1", Date(2024, 2, 20), 1);
        line(obitem::table, "R1", "C1", Date(2024, 2, 20), "G1", 3, 100);
        slip(outback::table, "R2", "C2", Date(2024, 3, 1), 1);
        line(obitem::table, "R2", "C2", Date(2024, 3, 1), "G2", 1, 50);
        clerk.open("pdcgpro").fill("ctmno", "C1").fill("ctmno_to", "C2");
        clerk.fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    }

    // No rate is stored here, and the expected amounts count such slips at 1. A slip in another
    // currency is added directly instead.
    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int taxmark) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"taxmark", taxmark}});
    }

    // Nothing checks that the slip exists, which lets a test add a line whose number has no slip.
    void line(const TableDef& table, const QString& number, const QString& customer, Date date, const QString& goods,
              Decimal quantity, Decimal price) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"goodno", goods},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"pkno", ++lines}});
    }

    // Shared by sales and return lines, so each line of a test has its own pkno.
    int lines = 0;
};

// dmark is O for sales and B for returns.
const std::vector<Name> columns{"goodno", "ctmno", "dmark", "tradeqty", "gamount"};

// S1 and S2 together give G1 1000 + 190 / 1.05 = 1180.952 for 10 + 2 = 12 pieces.
TEST_F(SalesStatistics, EachCustomerAndGoodsItemTotalsItsSalesWithReturnsNettedOrApart) {
    // Without the tax the tax-included 190 counts 180.952.
    EXPECT_THAT(previewed("rpdcgpro", columns), ElementsAre("G1 C1 O 12 1180.952", "G1 C2 O 1 100", "G2 C1 O 4 200"));
    // Netting takes R1 off the sales of the same pair: 12 - 3 = 9 and 1180.952 - 300 = 880.952. C2
    // bought no G2, so R2 has nothing to be netted with and stands as a B row.
    clerk.click("withback");
    EXPECT_THAT(previewed("rpdcgpro", columns),
                ElementsAre("G1 C1 O 9 880.952", "G1 C2 O 1 100", "G2 C1 O 4 200", "G2 C2 B -1 -50"));
    // Apart, a return stands before the sales of its key.
    clerk.click("backapart");
    EXPECT_THAT(previewed("rpdcgpro", columns), ElementsAre("G1 C1 B -3 -300", "G1 C1 O 12 1180.952", "G1 C2 O 1 100",
                                                            "G2 C1 O 4 200", "G2 C2 B -1 -50"));
    // Ordering by customer prints through another report, rpdcgpro2. Both return options are still
    // on, so the same five rows appear, now with the customer first.
    clerk.click("byctm");
    EXPECT_THAT(previewed("rpdcgpro2", {"ctmno", "goodno", "dmark", "ctmname", "gunit"}),
                ElementsAre("C1 G1 B 客戶C1 支", "C1 G1 O 客戶C1 支", "C1 G2 O 客戶C1 個", "C2 G1 O 客戶C2 支",
                            "C2 G2 B 客戶C2 個"));
}

// The price shown is the one on the line: the 95 of S2 keeps its tax, although amounts are counted
// without it.
TEST_F(SalesStatistics, EachPriceApartInTheOrderOfItsText) {
    clerk.click("byprice").fill("goodno", "G1").fill("goodno_to", "G1").fill("ctmno_to", "C1");
    EXPECT_THAT(previewed("rpdcgpro", {"goodno", "saleprice", "tradeqty"}), ElementsAre("G1 95 2", "G1 100 10"));
    // Right-aligned texts: the shorter 3 before -5, and both before 100.
    line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 1, -5);
    line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 1, 3);
    EXPECT_THAT(previewed("rpdcgpro", {"goodno", "saleprice", "tradeqty"}),
                ElementsAre("G1 3 1", "G1 -5 1", "G1 95 2", "G1 100 10"));
}

// For C1 the tax-added 1000 of S1 becomes 1050 and the 190 of S2 already holds its tax, giving
// 1240. G2 is untaxed and stays at 200 although S1 adds tax. For C2 the untaxed 100 of S3 and the
// 10 without a slip make 110.
TEST_F(SalesStatistics, WithTheTaxATaxAddedLineGainsFivePercentOfTaxedGoodsOnly) {
    firm.settings.set(setting::analysesIncludeTax, true);
    firm.settings.set(setting::taxByGoods, true);
    // A line whose slip is gone counts at rate 1 and as it stands.
    line(opitem::table, "S9", "C2", Date(2024, 2, 7), "G1", 1, 10);
    EXPECT_THAT(previewed("rpdcgpro", columns), ElementsAre("G1 C1 O 12 1240", "G1 C2 O 2 110", "G2 C1 O 4 200"));
}

TEST_F(SalesStatistics, ALineOfASlipInAnotherCurrencyCountsAtItsSlipsRate) {
    // Written out in full because slip takes no rate. The line of 1 × 2 at rate 30 counts 60.
    add(outp::table,
        {{"tradeno", "S4"}, {"ctmno", "C2"}, {"tradedate", Date(2024, 3, 5)}, {"taxmark", 0}, {"exrate", 30}});
    line(opitem::table, "S4", "C2", Date(2024, 3, 5), "G2", 1, 2);
    EXPECT_THAT(previewed("rpdcgpro", columns),
                ElementsAre("G1 C1 O 12 1180.952", "G1 C2 O 1 100", "G2 C1 O 4 200", "G2 C2 O 1 60"));
}

TEST_F(SalesStatistics, NothingToShowSaysSo) {
    clerk.fill("tradedate", "2025/01/01").fill("tradedate_to", "2025/12/31");
    // The message is announced first, then the keys that raise it are sent.
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
