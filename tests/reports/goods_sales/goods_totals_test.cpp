/*
 * Checks the totals of goods sold: form pdaygout for one item by customer and day, and form
 * poutpgtot by customer and goods, by price, or by goods and price over the customers, as ptype
 * says. The fixture stores customers, goods, salespeople and slip headers but no lines; a test
 * adds the lines that it needs, opens the form and compares the rows and the totals by unit. Dates
 * count from the session's today. The last test runs poutpgtot on the file and again on a server,
 * and expects equal results.
 */
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Customers C1 (category 批發) and C10 (零售), and C9 who is not on file, buying goods A1 (PCS) and A10 (BOX) from
/// salespeople E1 and E2, and a slip without a salesperson.
struct GoodsTotals : ReportClerk {
    GoodsTotals() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::quantityDecimals, 0);
        today = firm.session.today();
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同"}, {"ctmkname", "批發"}});
        add(ctm::table, {{"ctmno", "C10"}, {"ctmname", "永興"}, {"ctmkname", "零售"}});
        add(goods::table, {{"goodno", "A1"}, {"unit", "PCS"}, {"cost", 7}});
        add(goods::table, {{"goodno", "A10"}, {"unit", "BOX"}, {"cost", 30}});
        for (const QString code : {"E1", "E2"})
            add(sales::table, {{"salesno", code}});
        slip(outp::table, "S1", "C1", "E1");
        slip(outp::table, "S2", "C10", "E2");
        // Has no salesperson and a customer who isn't on file, so it falls outside the ranges that
        // poutpgtot opens with.
        slip(outp::table, "S3", "C9", "");
        slip(houtp::table, "H1", "C1", "E1");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, const QString& salesperson) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", today}, {"salesno", salesperson}});
    }

    // A rate of 0 counts as 1: 3 pieces at 10 come to 30. The reports go by the line's own date,
    // which daysAgo sets back while the header stays on today. The number isn't checked against
    // the headers, so a test can store a line without a slip.
    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods,
              Decimal quantity, const QString& price, Decimal rate = 0, int daysAgo = 0) {
        add(table, {{"tradeno", number},
                    {"pkno", ++lines},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradedate", today.addDays(-daysAgo)},
                    {"tradeqty", quantity},
                    {"saleprice", *Decimal::parse(price)},
                    {"exrate", rate},
                    {"unit", "個"}});
    }

    Date today;
    int lines = 0;
};

TEST_F(GoodsTotals, OneGoodsItemPerCustomerAndDayLaterDaysFirst) {
    line(opitem::table, "S1", "C1", "A1", 3, "10");
    line(opitem::table, "S1", "C1", "A1", 2, "12", 1);
    line(opitem::table, "S1", "C1", "A10", 4, "10");
    line(opitem::table, "S2", "C10", "A1", 1, "9.5", 2, 1);
    line(hopitem::table, "H1", "C1", "A1", 1, "10", 0, 1);
    clerk.open("pdaygout").fill("tradedate", firm.session.format(today.addDays(-1)));
    // Without an item the form asks for one and puts nothing out.
    clerk.expect("請輸入貨品代號").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
    clerk.fill("goodno", "A1");
    EXPECT_EQ(clerk.text("goodname"), "");
    // C1's two lines of today make one row, 3 × 10 + 2 × 12 = 54, above yesterday's row from H1;
    // C10's 19 is 9.5 at a rate of 2.
    const std::vector<Name> columns{"ctmno", "goodno", "tradeqty", "saleprice", "unit", "gunit"};
    // Whole codes: A1 does not take A10.
    EXPECT_THAT(previewed("rpdaygout", columns),
                ElementsAre("C10 A1 1 19 個 PCS", "C1 A1 5 54 個 PCS", "C1 A1 1 10 個 PCS"));
    // Drops H1, which alone made up C1's row of yesterday.
    clerk.click("history");
    EXPECT_THAT(previewed("rpdaygout", columns), ElementsAre("C10 A1 1 19 個 PCS", "C1 A1 5 54 個 PCS"));
    // A period without sales of the item is an empty report, not a message.
    clerk.fill("tradedate", firm.session.format(today.addDays(1)));
    EXPECT_THAT(previewed("rpdaygout", columns), ElementsAre());
}

TEST_F(GoodsTotals, PerCustomerAndGoodsAtTheAveragePriceOrAtEachPrice) {
    line(opitem::table, "S1", "C1", "A1", 3, "10");
    line(opitem::table, "S1", "C1", "A1", 2, "12", 1);
    line(opitem::table, "S1", "C1", "A1", 1, "9.5");
    line(opitem::table, "S2", "C10", "A1", 4, "10");
    line(opitem::table, "S2", "C10", "A10", 5, "20");
    // A day old, so it stays out until the last run moves the start of the range back.
    line(opitem::table, "S1", "C1", "A10", 1, "20", 0, 1);
    clerk.open("poutpgtot");
    const std::vector<Name> columns{"ctmno", "goodno", "saleprice", "tradeqty", "saleprice2", "cost", "unit"};
    // The amount is rounded after adding up: 30 + 24 + 9.5 = 63.5 gives 64. Unit and cost come
    // from the goods, not from the line's 個.
    EXPECT_THAT(previewed("rpoutpgtot", columns),
                ElementsAre("C1 A1 10 6 64 7 PCS", "C10 A1 10 4 40 7 PCS", "C10 A10 20 5 100 30 BOX"));
    EXPECT_EQ(variable("lcUnitrem").toText(), "5BOX   10PCS   ");
    EXPECT_EQ(variable("lcSaleprice").toText(), "平均單價");

    // Each price has a row of its own now and is rounded alone, so 1 piece at 9.5 gives 10.
    clerk.fill("ptype", "2");
    // Prices order as texts: 10.00000 comes before 9.50000.
    EXPECT_THAT(previewed("rpoutpgtot", columns),
                ElementsAre("C1 A1 10 3 30 7 PCS", "C1 A1 12 2 24 7 PCS", "C1 A1 9.5 1 10 7 PCS",
                            "C10 A1 10 4 40 7 PCS", "C10 A10 20 5 100 30 BOX"));
    EXPECT_EQ(variable("lcSaleprice").toText(), "單        價");

    // Customers merge: A1 at 10 has C1's 3 and C10's 4, shown under C1. The range from yesterday
    // brings one more A10, 5 + 1 = 6.
    clerk.fill("ptype", "3").fill("tradedate", firm.session.format(today.addDays(-1)));
    EXPECT_THAT(previewed("rpoutpgtotg", columns), ElementsAre("C1 A1 10 7 70 7 PCS", "C1 A1 12 2 24 7 PCS",
                                                               "C1 A1 9.5 1 10 7 PCS", "C1 A10 20 6 120 30 BOX"));
    // This layout gets no price heading at all, not even an empty one.
    EXPECT_EQ(firm.outputs.front().report.variables.count("lcSaleprice"), 0U);
    EXPECT_EQ(variable("lcUnitrem").toText(), "6BOX   10PCS   ");
}

TEST_F(GoodsTotals, SalespeopleCategoriesAndListsNarrowTheTotals) {
    line(opitem::table, "S1", "C1", "A1", 1, "10");
    line(opitem::table, "S2", "C10", "A1", 2, "10");
    line(opitem::table, "S3", "C9", "A1", 4, "10");
    // A line whose slip is missing.
    line(opitem::table, "S4", "C1", "A1", 8, "10");
    clerk.open("poutpgtot");
    const std::vector<Name> columns{"ctmno", "tradeqty"};
    EXPECT_EQ(clerk.text("salesno"), "E1");
    EXPECT_THAT(previewed("rpoutpgtot", {"ctmno", "ctmname", "ctmkname"}),
                ElementsAre("C1 大同 批發", "C10 永興 零售"));
    // The range from E1 leaves out S3 with its blank salesperson, and the 8 pieces of S4 have no
    // slip to name one.
    EXPECT_THAT(previewed("rpoutpgtot", columns), ElementsAre("C1 1", "C10 2"));
    // The blank start takes in S3, and the blank end lets in C9, which sorts after C10 as text.
    // S4's 8 still don't count: a line needs its slip.
    clerk.fill("salesno", "").fill("ctmno_to", "");
    EXPECT_THAT(previewed("rpoutpgtot", columns), ElementsAre("C1 1", "C10 2", "C9 4"));
    // C9 isn't on file and has no kind to compare, so it stays and only C10 goes.
    clerk.fill("ctmkname", "批發");
    EXPECT_THAT(previewed("rpoutpgtot", columns), ElementsAre("C1 1", "C9 4"));
    // Kinds match whole: 批 isn't 批發, so C1 goes too.
    clerk.fill("ctmkname", "批");
    EXPECT_THAT(previewed("rpoutpgtot", columns), ElementsAre("C9 4"));
    clerk.fill("ctmkname", "").fill("ctmno_list", "C1,C9");
    EXPECT_THAT(previewed("rpoutpgtot", columns), ElementsAre("C1 1", "C9 4"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // What had no group is now in Z while the user is held to N, so nothing is left, not even C9.
    groupTheUngrouped("Z");
    firm.session.user.groups = {true, "N"};
    clerk.expect("無資料").keys("{Alt+V}");
}

// On the server, which gives the quantities by unit as groups of lines alike and counts the totals itself, lines alike
// and unalike, in another currency, of a slip that is missing and carried forward, alone and beside live ones, come to
// the file's figures in each form.
TEST_F(GoodsTotals, OnTheServerEachFormAsOnTheFile) {
    NEEDS_TEST_SERVER();
    line(opitem::table, "S1", "C1", "A1", 3, "10");
    // Like the line above in all but pkno: grouped together, the two still have to count as 6
    // pieces, not 3.
    line(opitem::table, "S1", "C1", "A1", 3, "10");
    line(opitem::table, "S1", "C1", "A1", 2, "12", 1);
    line(opitem::table, "S1", "C1", "A1", 1, "9.5");
    line(opitem::table, "S2", "C10", "A1", 4, "10.25", *Decimal::parse(u"1.5"));
    line(opitem::table, "S2", "C10", "A10", 5, "20");
    line(opitem::table, "S3", "C9", "A10", 1, "20.5");
    line(opitem::table, "S4", "C1", "A1", 8, "10");
    line(hopitem::table, "H1", "C1", "A10", 2, "20", 0, 1);
    // A total of live lines and carried-forward ones together.
    line(hopitem::table, "H1", "C10", "A10", 1, "20", 0, 1);
    const std::vector<Name> columns{"ctmno", "goodno", "saleprice", "tradeqty", "saleprice2", "cost", "unit"};
    const auto seen = [&] {
        QStringList found;
        // Starts from yesterday, as both lines of H1 are a day old; the blank salesperson lifts
        // the lower limit on the slips.
        clerk.open("poutpgtot").fill("salesno", "").fill("tradedate", firm.session.format(today.addDays(-1)));
        for (const char* form : {"1", "2", "3"}) {
            clerk.fill("ptype", form);
            for (int history = 0; history < 2; ++history) {
                // Two clicks per form bring the box back to where it was, so each form is seen
                // with and without the carried-forward lines.
                clerk.click("history");
                found << previewed(QString(form) == "3" ? "rpoutpgtotg" : "rpoutpgtot", columns);
                found << variable("lcUnitrem").toText();
            }
        }
        // Closes the form, so the next call opens it on the books then in use.
        clerk.keys("{Esc}");
        return found;
    };
    const QStringList onFile = seen();
    // Makes sure that the file's side holds the line in another currency: 4 × 10.25 × 1.5 = 61.5,
    // rounded to 62.
    EXPECT_THAT(onFile, testing::Contains("C10 A1 10.25 4 62 7 PCS"));
    moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);
}

} // namespace
} // namespace qnvex::reports
