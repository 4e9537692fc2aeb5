#include "core/settings/printing.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sender.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// On 1 March 2024 delivery person D1 carries 1000 of goods that cost 800, D2 3500 that cost 3200; on 2 March D3
/// carries a credit of 100 that cost 80, D4 a giveaway that cost 50 and a slip goes out with no one.
struct DeliveryProfit : ReportClerk {
    DeliveryProfit() {
        for (const QString code : {"D1", "D2", "D3", "D4"})
            add(sender::table, {{"sender", code}, {"sendername", "送貨" + code}});
        add(goods::table, {{"goodno", "G1"}, {"cost", 8}});
        sale("O1", "D1", Date(2024, 3, 1), 10, 100, 80);
        sale("O2", "D2", Date(2024, 3, 1), 1, 3500, 3200);
        sale("O3", "D3", Date(2024, 3, 2), -1, 100, 80);
        sale("O4", "D4", Date(2024, 3, 2), 5, 0, 10);
        sale("O5", "", Date(2024, 3, 2), 1, 30, 10);
    }

    void sale(const QString& number, const QString& person, Date date, Decimal quantity, Decimal price, Decimal cost,
              int taxmark = 1) {
        add(outp::table, {{"tradeno", number}, {"sender", person}, {"tradedate", date}, {"taxmark", taxmark}});
        add(opitem::table, {{"tradeno", number},
                            {"goodno", "G1"},
                            {"tradedate", date},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"cost", cost},
                            {"pkno", ++lines}});
    }

    void open(Date from, Date to) {
        clerk.open("ptotsend");
        clerk.fill("tradedate", firm.session.format(from)).fill("tradedate_to", firm.session.format(to));
    }

    int lines = 0;
    /// The layout's table as the report gives it: the rank, the person, the sales amount and the cost in home
    /// currency, and the three rates.
    const std::vector<Name> columns{"line_no", "sender", "gamount", "saleprice2", "pqty1", "pqty2", "pqty4"};
};

TEST_F(DeliveryProfit, RanksThePersonsByProfitOrByMarginWithTheirShares) {
    open(Date(2024, 3, 1), Date(2024, 3, 1));
    EXPECT_THAT(previewed("rpsendtot", columns), ElementsAre("1 D2 3500 3200 8.571 7.5 60", "2 D1 1000 800 20 5 40"));
    EXPECT_EQ(variable("nTotamo"), 4500);
    EXPECT_EQ(variable("nTotcost"), 4000);
    EXPECT_EQ(variable("nTotprof"), 500);
    clerk.run([&] {
        clerk.form().set(integerColumn("ranking"), 2);
        clerk.form().refresh();
    });
    EXPECT_THAT(previewed("rpsendtot", {"line_no", "sender", "gamount"}), ElementsAre("1 D1 1000", "2 D2 3500"));
}

TEST_F(DeliveryProfit, ANegativePersonHasANegativeMarginAndNoSalesNoDivision) {
    open(Date(2024, 3, 2), Date(2024, 3, 2));
    clerk.fill("sender", "D3");
    // By profit as it is: the giveaway's loss of 50 ranks below the credit's loss of 20.
    EXPECT_THAT(previewed("rpsendtot", {"sender", "gamount", "saleprice2", "pqty1"}),
                ElementsAre("D3 -100 -80 -20", "D4 0 50 0"));
}

TEST_F(DeliveryProfit, SlipsWithoutAPersonOnlyFromABlankStart) {
    open(Date(2024, 3, 2), Date(2024, 3, 2));
    EXPECT_EQ(clerk.text("sender"), "D1");
    EXPECT_THAT(previewed("rpsendtot", {"sender"}), ElementsAre("D3", "D4"));
    clerk.fill("sender", "");
    EXPECT_THAT(previewed("rpsendtot", {"sender"}), ElementsAre("", "D3", "D4"));
    open(Date(2024, 4, 1), Date(2024, 4, 30));
    clerk.expect("無資料").keys("{Alt+V}");
}

TEST_F(DeliveryProfit, WithTaxEveryCostRisesAndOnlyTaxAddedAmounts) {
    sale("O6", "D1", Date(2024, 3, 3), 1, 100, 80, 2);
    open(Date(2024, 3, 1), Date(2024, 3, 3));
    clerk.fill("sender", "D1").fill("sender_to", "D1");
    // Without the tax, the slip that includes it gives 100 / 1.05.
    EXPECT_THAT(previewed("rpsendtot", {"sender", "gamount", "saleprice2"}), ElementsAre("D1 1095 880"));
    firm.settings.set(setting::analysesIncludeTax, true);
    EXPECT_THAT(previewed("rpsendtot", {"sender", "gamount", "saleprice2"}), ElementsAre("D1 1150 924"));
}

} // namespace
} // namespace qnvex::reports
