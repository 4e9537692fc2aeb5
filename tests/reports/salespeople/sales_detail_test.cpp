/*
 * Runs the pdayos form over the slips of one salesperson and checks the lines listed, their order
 * and the totals handed to the report. The constructor stores live and carried forward slips,
 * opens the form and sets the dates to the whole of 2024, so that a test shows the effect of the
 * one choice it changes. A slip's tax is expected on its last line, with 0 on those before.
 */
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Slips of S1: O2 open, O1 and O5 settled (O5 by its discount), H1 carried forward, O4 an opening balance; O3 of
/// S10.
struct SalespersonDetails : ReportClerk {
    SalespersonDetails() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"S1", "S10"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        for (const QString code : {"A", "B"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        slip(outp::table, "O1", "S1", "C2", Date(2024, 3, 5), {{"tax", 5}, {"tamount", 55}, {"moneypay", 55}},
             Date(2024, 4, 2));
        line(opitem::table, "O1", "C2", "A", Date(2024, 3, 5), 1, 10);
        line(opitem::table, "O1", "C2", "B", Date(2024, 3, 5), 2, 20);
        // O2 has a paid date but no money paid, so a paid date alone must not make it count as
        // settled.
        slip(outp::table, "O2", "S1", "C1", Date(2024, 3, 1), {{"tax", 3}, {"tamount", 63}}, Date(2024, 4, 1));
        line(opitem::table, "O2", "C1", "A", Date(2024, 3, 1), 3, 20);
        slip(outp::table, "O3", "S10", "C1", Date(2024, 3, 2), {{"tax", 7}}, Date());
        line(opitem::table, "O3", "C1", "A", Date(2024, 3, 2), 1, 70);
        slip(outp::table, "O4", "S1", "C1", Date(2024, 3, 7), {{"tax", 2}, {"hmark", 1}}, Date());
        line(opitem::table, "O4", "C1", "A", Date(2024, 3, 7), 1, 40, 1);
        // Settled by 5 paid and 5 discount against a total of 10. It is the latest live slip by
        // date and the first by paid date, so the two orders cannot be confused.
        slip(outp::table, "O5", "S1", "C1", Date(2024, 3, 10), {{"tamount", 10}, {"moneypay", 5}, {"discount", 5}},
             Date(2024, 4, 1));
        line(opitem::table, "O5", "C1", "A", Date(2024, 3, 10), 1, 10);
        // The earliest slip by date, yet expected after the live ones, since carried forward lines
        // follow them.
        slip(houtp::table, "H1", "S1", "C1", Date(2024, 2, 1), {{"tax", 1}, {"tamount", 21}, {"moneypay", 21}},
             Date(2024, 4, 3));
        line(hopitem::table, "H1", "C1", "A", Date(2024, 2, 1), 1, 10);
        clerk.open("pdayos");
        clerk.fill("tradedate", firm.session.format(Date(2024, 1, 1)))
            .fill("tradedate_to", firm.session.format(Date(2024, 12, 31)));
    }

    void slip(const TableDef& table, const QString& number, const QString& salesperson, const QString& customer,
              Date date, const Values& figures, Date paid) {
        Values values{
            {"tradeno", number}, {"salesno", salesperson}, {"ctmno", customer}, {"tradedate", date}, {"paydate", paid}};
        // The figures differ from slip to slip; a field that is not passed is left out of the row
        // altogether.
        values.insert(values.end(), figures.begin(), figures.end());
        add(table, values);
    }

    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              int quantity, int price, int opening = 0) {
        Values values{{"tradeno", number},    {"ctmno", customer},  {"goodno", goods}, {"tradedate", date},
                      {"tradeqty", quantity}, {"saleprice", price}, {"pkno", ++lines}};
        // hmark is written only for an opening balance; ordinary lines leave the field out.
        if (opening)
            values.push_back({"hmark", opening});
        add(table, values);
    }

    // Numbers the lines across all slips, so that A of O1 comes before B.
    int lines = 0;
    const std::vector<Name> columns{"tradeno", "goodno", "tax"};
};

TEST_F(SalespersonDetails, ListsOneSalespersonsLinesWithTheCarriedForwardOnesAfterTheLive) {
    clerk.fill("salesno", "S1");
    EXPECT_EQ(clerk.text("salesname"), "業務S1");
    EXPECT_THAT(previewed("rpdayos", columns), ElementsAre("O2 A 3", "O1 A 0", "O1 B 5", "O5 A 0", "H1 A 1"));
    // 3 of O2, 5 of O1, 0 of O5 and 1 of H1. The 2 of the opening balance O4 and the 7 of S10 stay
    // out, the latter showing that S1 is taken as a whole code.
    EXPECT_EQ(variable("nTaxamt"), Value(9));
    // O2 gives 3 × 20, O1 1 × 10 and 2 × 20, O5 and H1 10 each; taxes are not part of it.
    EXPECT_EQ(variable("nAmtamt"), Value(60 + 10 + 40 + 10 + 10));
}

TEST_F(SalespersonDetails, GroupsByCustomerInCodeOrderKeepingTheGatheredOrderWithin) {
    clerk.fill("salesno", "S1").click("ctmsub");
    // C1 has O2, O5 and H1, and O1 of C2 follows, though it is dated before O5. Within C1 the
    // carried forward H1 still comes last.
    EXPECT_THAT(previewed("rpdayos2", columns), ElementsAre("O2 A 3", "O5 A 0", "H1 A 1", "O1 A 0", "O1 B 5"));
}

TEST_F(SalespersonDetails, ByPaidDateTakesSlipsSettledInFullInTheOrderTheyWerePaid) {
    clerk.fill("salesno", "S1");
    choose("datekind", "{Right}");
    // Paid on 1, 2 and 3 April in this order. O2 is missing because nothing was paid on its 63.
    EXPECT_THAT(previewed("rpdayos", columns), ElementsAre("O5 A 0", "O1 A 0", "O1 B 5", "H1 A 1"));
}

TEST_F(SalespersonDetails, AsksForTheSalespersonAndSaysWhenThereIsNothing) {
    clerk.expect("業務代號沒有輸入").keys("{Alt+V}");
    // The only slip of S10 is of 2 March, one day before the range now begins.
    clerk.fill("salesno", "S10").fill("tradedate", firm.session.format(Date(2024, 3, 3)));
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
