/*
 * Drives the pdayof form through the clerk and checks which sale lines its preview rpdayof lists.
 * The constructor stores customers, goods and slips and opens the form last; each test then fills
 * fields and reads slip, goods and tax back through listed. The slips carry different taxes, 4, 2
 * and 1, so a tax in the result shows whose it is and on which line it was put.
 */
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Slip G1 of customer C1 with two lines at no price and one sold, G2 of C10 a day earlier, and HG of C1 carried
/// forward, on G1's date.
struct Giveaways : ReportClerk {
    Giveaways() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"C1", "C10"})
            add(ctm::table, {{"ctmno", code}});
        for (const QString code : {"A1", "A10", "B"})
            add(goods::table, {{"goodno", code}});
        slip(outp::table, "G1", "C1", Date(2024, 3, 5), 4);
        line(opitem::table, "G1", "C1", "A1", Date(2024, 3, 5), 0, "贈品A");
        // With an empty kind this line is listed for its price of 0 alone, and drops out once a
        // kind is typed.
        line(opitem::table, "G1", "C1", "A10", Date(2024, 3, 5), 0, "");
        line(opitem::table, "G1", "C1", "B", Date(2024, 3, 5), 10, "贈品B");
        slip(outp::table, "G2", "C10", Date(2024, 3, 1), 2);
        line(opitem::table, "G2", "C10", "A1", Date(2024, 3, 1), 0, "樣品");
        slip(houtp::table, "HG", "C1", Date(2024, 3, 5), 1);
        line(hopitem::table, "HG", "C1", "A1", Date(2024, 3, 5), 0, "贈品A");
        clerk.open("pdayof");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int tax) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"tax", tax}});
    }

    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              int price, const QString& kind) {
        // pkno runs on across slips and both tables, so no two lines share a number.
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradedate", date},
                    {"pkno", ++lines},
                    {"tradeqty", 1},
                    {"saleprice", price},
                    {"okind", kind}});
    }

    QStringList listed(int outputs = 1) { return previewed("rpdayof", {"tradeno", "goodno", "tax"}, outputs); }

    int lines = 0;
};

TEST_F(Giveaways, ListsTheLinesAtNoPriceByCustomerWithEachSlipsTaxOnce) {
    // C1 comes before C10 although G2 is the earliest slip. G1's tax of 4 stands on its last
    // listed line, with 0 on the one before.
    EXPECT_THAT(listed(), ElementsAre("G1 A1 0", "G1 A10 4", "HG A1 1", "G2 A1 2"));
    clerk.fill("okind", "贈品");
    // Without A10 the tax of 4 moves to A1, now the last listed line of G1.
    EXPECT_THAT(listed(), ElementsAre("G1 A1 4", "HG A1 1"));
}

TEST_F(Giveaways, BySalesKindTakesEveryPriceAndWantsAKind) {
    choose("gtype", "{Right}");
    // The message has to be announced before the run that raises it; that run gives no report,
    // hence the 0.
    clerk.expect("未輸入銷售類別無法查詢");
    listed(0);
    clerk.fill("okind", "贈品");
    EXPECT_THAT(listed(), ElementsAre("G1 A1 0", "G1 B 4", "HG A1 1"));
}

TEST_F(Giveaways, PickListsTakeWholeCodesAndServeOneRun) {
    clerk.fill("goodno_list", ",A1,A10").fill("ctmno_list", ",C10");
    EXPECT_THAT(listed(), ElementsAre("G2 A1 2"));
    EXPECT_EQ(clerk.text("goodno_list"), "");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // A begins both A1 and A10 but is no goods code itself, so matching on part of a code would
    // list lines here.
    clerk.fill("goodno_list", ",A");
    clerk.expect("無資料");
    listed(0);
}

} // namespace
} // namespace qnvex::reports
