/*
 * Checks the profit report by customer kind, form pckpro with layout rpckpro, against a handful of
 * sales worked out by hand. The fixture's constructor stores kinds, customers, one goods item,
 * four sales and a return. Each test then opens the form, previews the layout and compares the
 * rows as texts of the chosen columns. GoogleTest builds a new fixture for each test, so the sales
 * are entered afresh every time.
 */
#include "core/settings/printing.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// A and D are wholesale customers, B retail, C of no kind. In March 2024 A buys on a slip that adds the tax, B on a
/// zero-rated one, C on one that adds it and D on one that includes it; A also returns goods.
struct KindProfit : ReportClerk {
    KindProfit() {
        firm.settings.set(setting::statisticsDeductReturns, true);
        add(ctmkind::table, {{"line_no", 1}, {"ctmkname", "零售"}});
        add(ctmkind::table, {{"line_no", 2}, {"ctmkname", "批發"}});
        for (const auto& [code, kind] : {std::pair("A", "批發"), {"B", "零售"}, {"C", ""}, {"D", "批發"}})
            add(ctm::table, {{"ctmno", code}, {"ctmkname", kind}});
        // The item's own cost of 7 differs from the costs on the lines, so the totals show which
        // one counts: A's 10 pieces cost 10 × 60 = 600.
        add(goods::table, {{"goodno", "G1"}, {"cost", 7}});
        sale("O1", "A", 1, 10, 100, 60);
        sale("O2", "B", 3, 5, 100, 80);
        sale("O3", "C", 1, 1, 50, 20);
        sale("O4", "D", 2, 1, 210, 100);
        add(outback::table, {{"tradeno", "R1"}, {"ctmno", "A"}, {"tradedate", Date(2024, 3, 9)}, {"taxmark", 1}});
        add(obitem::table, {{"tradeno", "R1"},
                            {"ctmno", "A"},
                            {"goodno", "G1"},
                            {"tradedate", Date(2024, 3, 9)},
                            {"tradeqty", 1},
                            {"saleprice", 100},
                            {"cost", 60}});
    }

    void sale(const QString& number, const QString& customer, int taxmark, Decimal quantity, Decimal price,
              Decimal cost) {
        // Raised before use, so O1 falls on 1 March and O4 on 4 March; the same number then serves
        // as the line's pkno.
        const Date date(2024, 3, ++day);
        add(outp::table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"taxmark", taxmark}});
        add(opitem::table, {{"tradeno", number},
                            {"ctmno", customer},
                            {"goodno", "G1"},
                            {"tradedate", date},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"cost", cost},
                            {"pkno", day}});
    }

    int day = 0;
    const std::vector<Name> columns{"ctmkname", "saleprice", "saleprice2", "amount"};
};

TEST_F(KindProfit, TotalsPerKindWithTheKindlessFirstAndNoReturns) {
    clerk.open("pckpro");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(Date(2024, 3, 1)));
    // The range ends with O4 on 4 March, not with the return on the 9th.
    EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format(Date(2024, 3, 4)));
    // 批發 joins A's 1000 with D's 210, which is 200 without its tax: 1200 less costs of 600 + 100
    // leaves 500.
    EXPECT_THAT(previewed("rpckpro", columns), ElementsAre(" 50 20 30", "批發 1200 700 500", "零售 500 400 100"));
    EXPECT_EQ(variable("lnGamount"), 1750);
    EXPECT_EQ(variable("lnGamountm"), 630);
}

TEST_F(KindProfit, WithTaxEveryCostRisesAndOnlyTaxAddedAmountsEachRounded) {
    // B's zero-rated 500 stays while its cost goes from 400 to 420, so its profit falls to 80; D's
    // 210 already holds the tax.
    firm.settings.set(setting::analysesIncludeTax, true);
    clerk.open("pckpro");
    // C's 50 with the tax is 52.5, rounded to 53 before it is added up.
    EXPECT_THAT(previewed("rpckpro", columns), ElementsAre(" 53 21 32", "批發 1260 735 525", "零售 500 420 80"));
}

TEST_F(KindProfit, AKindGoesByTheCustomersKindNowAndTheListsNarrow) {
    clerk.open("pckpro").fill("ctmkname", "零售");
    EXPECT_THAT(previewed("rpckpro", columns), ElementsAre("零售 500 400 100"));
    transacted(firm.store, [&] {
        firm.store.update(ctm::table, {{ctm::ctmkname, QString("零售")}}, ctm::ctmno == "D");
    });
    // The form stays open over the change, so the kind is read at each preview: D's 200 and its
    // cost of 100 move to 零售.
    EXPECT_THAT(previewed("rpckpro", columns), ElementsAre("零售 700 500 200"));
    // A alone is left of 批發, as D isn't on the list.
    clerk.fill("ctmkname", "").fill("ctmno_list", "A,C");
    EXPECT_THAT(previewed("rpckpro", columns), ElementsAre(" 50 20 30", "批發 1000 600 400"));
    clerk.fill("ctmkname", "門市").expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::reports
