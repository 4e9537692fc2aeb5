/*
 * Checks the monthly statement of the psalede form: the lines it lists, and the sums it hands to
 * the report as variables. Documents belong to a month by their monthsec, not their date, and all
 * are stored before the form is opened and filled for 1303 and S1 to S3. Slips and returns lie in
 * different tables and may share a number, so the lines must be joined to the right one.
 */
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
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

/// Of S1, S2 and S3, only S2 has documents in 1303: slips X1 (tax included) and X2, and a return that shares X1's
/// number; besides, an open slip and a settled one of 1302, and a return already offset.
struct SalespersonStatement : ReportClerk {
    SalespersonStatement() {
        firm.settings.set(setting::dateStyle, 1); // month/day/year, whose text misorders years
        for (const QString code : {"S1", "S2", "S3"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        add(goods::table, {{"goodno", "A"}});
        add(goods::table, {{"goodno", "B"}});
        // 100 less 30 paid leaves the 70 expected as lnPredebt; the settled P1 adds nothing.
        document(outp::table, "P0", "1302", Date(2024, 2, 5), {{"tamount", 100}, {"moneypay", 30}});
        document(outp::table, "P1", "1302", Date(2024, 2, 6), {{"tamount", 80}, {"moneypay", 80}});
        document(outp::table, "X1", "1303", Date(2024, 3, 5),
                 {{"taxmark", 2}, {"amount", 100}, {"tax", 5}, {"tamount", 105}, {"moneypay", 50}});
        line(opitem::table, "X1", "A", Date(2024, 3, 5), 60);
        line(opitem::table, "X1", "B", Date(2024, 3, 5), 45);
        // Dated in December 2023 but of month 1303. As month/day/year text, 12/28/2023 would sort
        // after the March dates of 2024, while by date it comes first.
        document(outp::table, "X2", "1303", Date(2023, 12, 28),
                 {{"taxmark", 1}, {"amount", 200}, {"tax", 10}, {"tamount", 210}, {"discount", 10}});
        line(opitem::table, "X2", "A", Date(2023, 12, 28), 200);
        // The stored 99 and 1 are deliberately not the split expected below, so the test can tell
        // a split worked out from the total of 100 from one read off the row.
        document(outback::table, "X1", "1303", Date(2024, 3, 4),
                 {{"taxmark", 2}, {"amount", 99}, {"tax", 1}, {"tamount", 100}, {"paymark", 1}});
        line(obitem::table, "X1", "A", Date(2024, 3, 4), 100);
        // paymark 2 keeps R9 out of the lines and the sums, whereas X1 with 1 is in both.
        document(outback::table, "R9", "1303", Date(2024, 3, 6), {{"tamount", 40}, {"paymark", 2}});
        line(obitem::table, "R9", "A", Date(2024, 3, 6), 40);
        clerk.open("psalede");
        clerk.fill("monthsec", "1303").fill("salesno", "S1").fill("salesno_to", "S3");
    }

    // Each document is of S2, so S1 and S3 exist without any.
    void document(const TableDef& table, const QString& number, const QString& month, Date date,
                  const Values& figures) {
        Values values{
            {"tradeno", number}, {"salesno", "S2"}, {"ctmno", "C1"}, {"monthsec", month}, {"tradedate", date}};
        values.insert(values.end(), figures.begin(), figures.end());
        add(table, values);
    }

    void line(const TableDef& table, const QString& number, const QString& goods, Date date, int price) {
        add(table, {{"tradeno", number},
                    {"ctmno", "C1"},
                    {"goodno", goods},
                    {"tradedate", date},
                    {"tradeqty", 1},
                    {"saleprice", price},
                    {"pkno", ++lines}});
    }

    int lines = 0;
};

TEST_F(SalespersonStatement, StatesTheMonthOfEachSalespersonWithDocuments) {
    // One report for three salespeople, as those without documents get none. The a marks the
    // return X1, which comes before the slip X1 because it is a day older; slips have an empty
    // mark, hence the two blanks.
    EXPECT_THAT(previewed("rpsalede", {"tradeno", "clsmark", "goodno"}, 1),
                ElementsAre("X2  A", "X1 a A", "X1  A", "X1  B"));
    EXPECT_EQ(variable("lcSalesno"), Value("S2"));
    EXPECT_EQ(variable("lcSalesname"), Value("業務S2"));
    EXPECT_EQ(variable("lnPredebt"), Value(70));
    // Still open on the slips: 105 - 50 for X1, and 210 - 10 for X2, whose discount counts like a
    // payment.
    EXPECT_EQ(variable("lnPredent"), Value(55 + 200));
    EXPECT_EQ(variable("lnPredent1"), Value(100));
    // The slip and the return of one number count each; tax-included 105 is 100 and 5, 100 is 95 and 5.
    EXPECT_EQ(variable("lnAmount"), Value(100 + 200 - 95));
    EXPECT_EQ(variable("lnTax"), Value(5 + 10 - 5));
    // 50 paid on X1 and the discount of 10 on X2.
    EXPECT_EQ(variable("lnTotpay"), Value(50 + 10));
}

TEST_F(SalespersonStatement, SaysSoWhenTheRangeHoldsNoSalesperson) {
    // A range typed backwards holds no salesperson and ends in the message. S3 to S3 holds one
    // without documents, which gives no report, and no message is announced for it.
    clerk.fill("salesno", "S3").fill("salesno_to", "S1");
    clerk.expect("無此查詢資料").keys("{Alt+V}");
    clerk.fill("salesno", "S3").fill("salesno_to", "S3");
    EXPECT_THAT(previewed("rpsalede", {"tradeno"}, 0), ElementsAre());
}

} // namespace
} // namespace qnvex::reports
