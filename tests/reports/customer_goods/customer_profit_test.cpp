/*
 * Previews the profit on goods for each customer through the form pcgpro and compares the printed
 * rows and report variables with amounts worked out by hand. The fixture seeds customers, goods,
 * slips and their lines, then opens the form over both customers and the whole of 2024, so a test
 * changes just the fields or settings it is about. Lines join their slip by tradeno, and the
 * slip's taxmark decides how their prices are read. Customers print one after another, and the
 * second argument of variable picks which one is read.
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

/// G1 is taxed at an average cost of 6, G2 untaxed at 5.
///
///   S1 C1 2024-01-10 tax added 15  G1 10 × 20, cost 6; G2 10 × 10, cost 0
///   S2 C1 2024-02-05 tax included   G1 3 × 70, cost 10
///   R1 C1 2024-02-20 tax added 2    G1 2 × 20, cost 0
///   R2 C2 2024-03-01 tax added 10   G1 10 × 20, cost 7
struct CustomerGoodsProfit : ReportClerk {
    CustomerGoodsProfit() {
        firm.settings.set(setting::amountDecimals, 2);
        // The dates typed into the form below are written year first with slashes, which is how
        // this style writes them.
        firm.settings.set(setting::dateStyle, 2);
        firm.settings.set(setting::zeroCostTakesAverage, true);
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"cost", 6}, {"notaxmk", 0}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"cost", 5}, {"notaxmk", 1}});
        slip(outp::table, "S1", "C1", Date(2024, 1, 10), 1, 15);
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G1", 10, 20, 6);
        line(opitem::table, "S1", "C1", Date(2024, 1, 10), "G2", 10, 10, 0);
        slip(outp::table, "S2", "C1", Date(2024, 2, 5), 2, 10);
        line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 3, 70, 10);
        slip(outback::table, "R1", "C1", Date(2024, 2, 20), 1, 2);
        line(obitem::table, "R1", "C1", Date(2024, 2, 20), "G1", 2, 20, 0);
        slip(outback::table, "R2", "C2", Date(2024, 3, 1), 1, 10);
        line(obitem::table, "R2", "C2", Date(2024, 3, 1), "G1", 10, 20, 7);
        clerk.open("pcgpro").fill("ctmno", "C1").fill("ctmno_to", "C2");
        clerk.fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    }

    // The tax is stored as given, not worked out from the lines. With taxmark 1 it comes on top of
    // the prices, with 2 it is inside them.
    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int taxmark,
              Decimal tax) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"taxmark", taxmark}, {"tax", tax}});
    }

    void line(const TableDef& table, const QString& number, const QString& customer, Date date, const QString& goods,
              Decimal quantity, Decimal price, Decimal cost) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"goodno", goods},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"cost", cost},
                    {"pkno", ++lines}});
    }

    // Raised before use, so the first line gets pkno 1, and sales and return lines share one run
    // of numbers without duplicates.
    int lines = 0;
};

// gamountc is the cost of the goods, not the profit: for G1 it is 10 × 6 + 3 × 10 = 90.
const std::vector<Name> columns{"goodno", "goodname", "tradeqty", "gamount", "gamountc"};

// C2 has nothing but a return, so while returns are left out only C1 prints.
TEST_F(CustomerGoodsProfit, EachCustomerGetsItsGoodsWithoutTheTaxAndItsOutputTax) {
    // The tax-included 210 counts 200 and its 10 of tax; the zero cost of G2 is the goods' 5.
    EXPECT_THAT(previewed("rpcgpro", columns), ElementsAre("G1 螺絲 13 400 90", "G2 墊片 10 100 50"));
    EXPECT_EQ(variable("cCtmno").toText(), "C1");
    EXPECT_EQ(variable("lnTax").toDecimal(), 25);
}

// The cost on a return line is not used: R1 carries 0 and R2 carries 7, yet both count at G1's 6,
// giving -12 and -60. The tax of a return lowers its customer's tax: 25 - 2 = 23 for C1, and -10
// for C2.
TEST_F(CustomerGoodsProfit, ReturnsFollowTheirGoodsAsRowsOfTheirOwnAtTheGoodsCost) {
    clerk.click("withback");
    EXPECT_THAT(previewed("rpcgpro", columns, 2),
                ElementsAre("G1 螺絲 13 400 90", "G1 螺絲 -2 -40 -12", "G2 墊片 10 100 50", "G1 螺絲 -10 -200 -60"));
    EXPECT_EQ(variable("lnTax", 0).toDecimal(), 23);
    EXPECT_EQ(variable("cCtmno", 1).toText(), "C2");
    EXPECT_EQ(variable("lnTax", 1).toDecimal(), -10);
}

// S2 has the tax in its prices, so the extra G1 line gives 10.5 / 1.05 = 10 and 400 becomes 410.
// The tax follows the lines, not the 10 stored on the slip: 15 + 10 + 0.5 = 25.5.
TEST_F(CustomerGoodsProfit, UnderTaxByGoodsAnUntaxedItemKeepsItsWholeAmount) {
    firm.settings.set(setting::taxByGoods, true);
    add(goods::table, {{"goodno", "G3"}, {"goodname", "標籤"}, {"cost", 1}, {"notaxmk", 1}});
    line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G3", 1, 10, 1);
    line(opitem::table, "S2", "C1", Date(2024, 2, 5), "G1", 1, 10.5_d, 1);
    EXPECT_THAT(previewed("rpcgpro", {"goodno", "gamount"}), ElementsAre("G1 410", "G2 100", "G3 10"));
    EXPECT_EQ(variable("lnTax").toDecimal(), 25.5_d);
    // Whole amounts: the 10.5 is rounded to 11 first, and what 1.05 leaves of it keeps three decimals.
    firm.settings.set(setting::amountDecimals, 0);
    EXPECT_THAT(previewed("rpcgpro", {"goodno", "gamount"}), ElementsAre("G1 410.476", "G2 100", "G3 10"));
}

TEST_F(CustomerGoodsProfit, NoCustomerWithSalesSaysSo) {
    clerk.fill("tradedate", "2025/01/01").fill("tradedate_to", "2025/12/31");
    // The message has to be announced before the keys that bring it up.
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
