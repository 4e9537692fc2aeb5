/*
 * Checks the monthly statement of goods and balances printed by the form poutpgtot2, both as one
 * list and with each customer apart. The fixture stores slips whose totals, payments and rates are
 * independent of their lines, because rows come from the lines while balances come from the slips.
 * It then opens the form for month 2412 and customers C1 to C2. The tests switch between month and
 * sales dates, restrict the user's data groups or change the date style, and preview again over
 * the same data.
 */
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

using testing::Contains;
using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// G1 and G2 are counted in 支, G3 in 箱. Slips: total, paid, month.
///
///   S0 C1 month 2411  100, paid 40             G1 1 × 100
///   S1 C1 month 2412  300, paid 100 (rate 2)   G1 3 × 60; G2 2 × 60
///   S2 C1 month 2412  50, paid in full         G3 5 × 10
///   S3 C2 month 2412  80, of data group N      G3 2 × 40
///   R0 C1 month 2411  10                       G1 ...
///   R1 C1 month 2412  60                       G1 1 × 60
///   R2 C1 month 2412  20, offset (paymark 2)   G2 1 × 20
struct MonthGoods : ReportClerk {
    MonthGoods() {
        firm.settings.set(setting::dateStyle, 2);
        firm.settings.set(setting::quantityDecimals, 0);
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "G1"}, {"unit", "支"}});
        add(goods::table, {{"goodno", "G2"}, {"unit", "支"}});
        add(goods::table, {{"goodno", "G3"}, {"unit", "箱"}});
        slip(outp::table, "S0", "C1", "2411", 100, 40);
        line(opitem::table, "S0", "C1", "G1", 1, 100);
        slip(outp::table, "S1", "C1", "2412", 300, 100, 2);
        line(opitem::table, "S1", "C1", "G1", 3, 60);
        line(opitem::table, "S1", "C1", "G2", 2, 60);
        slip(outp::table, "S2", "C1", "2412", 50, 50);
        line(opitem::table, "S2", "C1", "G3", 5, 10);
        slip(outp::table, "S3", "C2", "2412", 80, 0, 1, "N");
        line(opitem::table, "S3", "C2", "G3", 2, 40, "N");
        // R0 has no goods line, so it moves balances but adds no row.
        slip(outback::table, "R0", "C1", "2411", 10, 0);
        slip(outback::table, "R1", "C1", "2412", 60, 0);
        line(obitem::table, "R1", "C1", "G1", 1, 60);
        slip(outback::table, "R2", "C1", "2412", 20, 0, 1, "", 2);
        line(obitem::table, "R2", "C1", "G2", 1, 20);
        clerk.open("poutpgtot2").fill("monthsec", "2412").fill("ctmno", "C1").fill("ctmno_to", "C2");
    }

    // Each slip is dated 5 December 2024 whatever its month says, so choosing by month and
    // choosing by date pick different sets of slips. The total goes into both amount and tamount
    // and need not agree with the lines: S1 totals 300, and so do its lines, but R0 has 10 and no
    // line.
    void slip(const TableDef& table, const QString& number, const QString& customer, const QString& month,
              Decimal total, Decimal paid, Decimal rate = 1, const QString& group = {}, int paymark = 1) {
        Values values{{"tradeno", number}, {"ctmno", customer}, {"monthsec", month}, {"tradedate", Date(2024, 12, 5)},
                      {"amount", total},   {"tamount", total},  {"moneypay", paid},  {"exrate", rate},
                      {"dtgno", group}};
        // Only returns are given a paymark; for a sales slip the argument is ignored.
        if (table.name == outback::table.name)
            values.emplace_back("paymark", paymark);
        add(table, values);
    }

    // The line repeats the data group of its slip, so a slip in a group needs the same group
    // passed here as well.
    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods,
              Decimal quantity, Decimal price, const QString& group = {}) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"dtgno", group},
                    {"pkno", ++lines}});
    }

    // One counter for sales and return lines, which keeps pkno unique within a test.
    int lines = 0;
};

// clsmark is blank for sales and "a" for returns, hence the two spaces in the expected sales rows.
// saleprice2 is quantity times price, 3 × 60 = 180, without the slip's rate of 2.
const std::vector<Name> columns{"ctmno", "goodno", "clsmark", "tradeqty", "saleprice", "saleprice2", "unit"};
// What is owed from before, the open sales, the returns, the balance of these and the units left.
// They belong to the customer, so each of its rows repeats them.
const std::vector<Name> balances{"pamount", "amount", "amountb", "tamount", "unitrem"};

// S2 is paid in full and R2 is offset, so neither has a row here. For C1 the balance is 50 + 400 -
// 60 = 390 and the units are 3 + 2 - 1 = 4.
TEST_F(MonthGoods, OpenSlipsAndCountedReturnsOfTheMonthBesideWhatTheCustomerOwes) {
    EXPECT_THAT(previewed("rpoutpgtot2", columns),
                ElementsAre("C1 G1  3 60 180 支", "C1 G1 a 1 60 60 支", "C1 G2  2 60 120 支", "C2 G3  2 40 80 箱"));
    // C1 owes 60 of S0 less the return R0 before, 400 of S1 at rate 2, and 60 of returns. Returns count against the
    // units sold.
    EXPECT_THAT(previewed("rpoutpgtot2", balances),
                ElementsAre("50 400 60 390 4支", "50 400 60 390 4支", "50 400 60 390 4支", "0 80 0 80 2箱"));
    // The totals take each customer once, not once for each row: 400 + 80 = 480 and 390 + 80 =
    // 470.
    EXPECT_EQ(variable("lnTpamo").toDecimal(), 50);
    EXPECT_EQ(variable("lnAmo").toDecimal(), 480);
    EXPECT_EQ(variable("lnTamo").toDecimal(), 470);
}

// The return line keeps its mark but now has a negative quantity and amount, where the common list
// shows them positive.
TEST_F(MonthGoods, EachCustomerApartWithItsReturnsNegativeAndItsDocumentsWithinTheDataGroups) {
    EXPECT_TRUE(clerk.sees("untaxed"));
    clerk.click("eachctm");
    EXPECT_FALSE(clerk.sees("untaxed"));
    // The document totals keep to the data groups too.
    slip(outp::table, "S5", "C2", "2412", 30, 0, 1, "X");
    clerk.photograph("poutpgtot2-each");
    groupTheUngrouped("Z");
    // Held to group N the user gets S3 alone: one document of 80, without the 30 of S5 in group X.
    firm.session.user.groups = {true, "N"};
    EXPECT_THAT(previewed("rpoutpgtot22", columns), ElementsAre("C2 G3  2 40 80 箱"));
    EXPECT_EQ(variable("nTotcount").toDecimal(), 1);
    EXPECT_EQ(variable("nTottamount").toDecimal(), 80);
    firm.session.user.groups = {};
    EXPECT_THAT(previewed("rpoutpgtot22", columns, 2),
                ElementsAre("C1 G1  3 60 180 支", "C1 G1 a -1 60 -60 支", "C1 G2  2 60 120 支", "C2 G3  2 40 80 箱"));
    // Read from the first customer, C1. The documents count S2 although it is paid and has no row,
    // and their total ignores the rate: 300 + 50 = 350. Both December returns count, the offset R2
    // included.
    EXPECT_EQ(variable("nTotcount").toDecimal(), 2);
    EXPECT_EQ(variable("nTottamount").toDecimal(), 350);
    EXPECT_EQ(variable("nTotbcount").toDecimal(), 2);
    // C1 has no closing day set, so the statement covers the calendar month.
    EXPECT_EQ(variable("lcBdebtday").toText(), "2024/12/01");
    EXPECT_EQ(variable("lcEdebtday").toText(), "2024/12/31");
}

// Month 011312 is era year 113, which is 2024, and December. A closing day of 25 starts the
// statement on the day after the previous closing, 26 November, and ends it on 25 December.
TEST_F(MonthGoods, TheStatementDaysFollowTheClosingDayInTheEraStyle) {
    firm.settings.set(setting::dateStyle, 0);
    firm.settings.set(setting::fourDigitMonth, true);
    add(ctm::table, {{"ctmno", "C3"}, {"ctmname", "客戶C3"}, {"debtday", 25}});
    // The month is stored in the same six digits that are typed into the form, since the two have
    // to match.
    slip(outp::table, "S4", "C3", "011312", 10, 0);
    line(opitem::table, "S4", "C3", "G1", 1, 10);
    clerk.open("poutpgtot2").fill("monthsec", "011312").fill("ctmno", "C3").fill("ctmno_to", "C3").click("eachctm");
    EXPECT_THAT(previewed("rpoutpgtot22", {"goodno"}), ElementsAre("G1"));
    EXPECT_EQ(variable("lcBdebtday").toText(), "113/11/26");
    EXPECT_EQ(variable("lcEdebtday").toText(), "113/12/25");
    // The page writes the days as every other day is written.
    EXPECT_THAT(firm.outputs.front().texts(), Contains("113.11.26 ~ 113.12.25"));
}

TEST_F(MonthGoods, BySalesDatesEveryDocumentOfTheDaysCounts) {
    EXPECT_FALSE(clerk.sees("tradedate"));
    // Moves the choice from the month to the sales dates, which swaps the fields shown.
    choose("opkey1", "{Right}");
    EXPECT_FALSE(clerk.sees("monthsec"));
    clerk.fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31");
    // S0 and R0 are of those days too, and nothing is before them.
    EXPECT_THAT(previewed("rpoutpgtot2", {"ctmno", "goodno", "clsmark", "tradeqty", "pamount", "amount", "amountb"}),
                ElementsAre("C1 G1  4 0 460 70", "C1 G1 a 1 0 460 70", "C1 G2  2 0 460 70", "C2 G3  2 0 80 0"));
}

TEST_F(MonthGoods, NoDocumentOfTheCustomersSaysSo) {
    add(ctm::table, {{"ctmno", "C3"}, {"ctmname", "客戶C3"}});
    clerk.fill("ctmno", "C3").fill("ctmno_to", "C3");
    clerk.expect("無此查詢資料").keys("{Alt+V}");
    // The upper end stays at C3. These customers do have documents, just none in 2501, and that
    // brings a different message.
    clerk.fill("ctmno", "C1").fill("monthsec", "2501");
    clerk.expect("查無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
