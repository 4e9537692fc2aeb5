#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtra.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// The goods' costs: O1 2 × 30 + 1 × 10, O2 5 × 4, O4 (in USD) 1 × 2, the return R1 1 × 30, HO1 carried forward
/// 1 × 20. The receipts:
///   E1 S1 03-05 cash 150, tax 5, settles O1 and offsets R1, keeps no cost     cost 70 - 30, profit 105
///   E2 S1 04-10 cheque 100, keeps a cost of 55, settles O2                    cost 55, profit 45
///   E3 S2 03-20 USD 10 at 30, settles O4                                      300, cost 60, profit 240
///   E4 S1 03-31 an allowance of 20 alone                                      nothing received
///   H1 S2 04-01 cash 50, carried forward, settles HO1                         cost 20, profit 30
struct CollectedProfit : ReportClerk {
    CollectedProfit() {
        firm.settings.set(setting::dateStyle, 2);
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"S1", "S2"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        costs(opitem::table, "O1", {{2, 30}, {1, 10}});
        costs(opitem::table, "O2", {{5, 4}});
        costs(opitem::table, "O4", {{1, 2}});
        costs(obitem::table, "R1", {{1, 30}});
        costs(hopitem::table, "HO1", {{1, 20}});
        receipt(cashin::table, "E1", "S1", Date(2024, 3, 5), {{"cashpay", 150}, {"taxpay", 5}});
        add(cashtra::table, {{"cashino", "E1"}, {"tradeno", "O1"}, {"tpay", 150}});
        add(cashtrb::table, {{"cashino", "E1"}, {"tradeno", "R1"}, {"cashmark", true}});
        receipt(cashin::table, "E2", "S1", Date(2024, 4, 10), {{"checkpay", 100}, {"cost", 55}});
        add(cashtra::table, {{"cashino", "E2"}, {"tradeno", "O2"}, {"tpay", 100}});
        receipt(cashin::table, "E3", "S2", Date(2024, 3, 20), {{"cashpay", 10}, {"exrate", 30}});
        add(cashtra::table, {{"cashino", "E3"}, {"tradeno", "O4"}, {"tpay", 10}});
        receipt(cashin::table, "E4", "S1", Date(2024, 3, 31), {{"dispay", 20}});
        receipt(hcashin::table, "H1", "S2", Date(2024, 4, 1), {{"cashpay", 50}});
        add(hcashtra::table, {{"cashino", "H1"}, {"tradeno", "HO1"}, {"tpay", 50}});
    }

    void costs(const TableDef& table, const QString& number, std::initializer_list<std::pair<int, int>> goods) {
        for (const auto& [quantity, cost] : goods)
            add(table,
                {{"tradeno", number}, {"goodno", "G1"}, {"tradeqty", quantity}, {"cost", cost}, {"pkno", ++lines}});
    }

    int lines = 0;

    void receipt(const TableDef& table, const QString& number, const QString& salesperson, Date date, Values paid) {
        paid.insert(paid.end(), {{"cashino", number}, {"salesno", salesperson}, {"datadate", date}});
        add(table, paid);
    }
};

TEST_F(CollectedProfit, EachSalespersonsReceiptsAgainstTheCostOfWhatTheySettled) {
    clerk.open("psprofit").fill("datadate", "2024/03/01").fill("datadate_to", "2024/03/31");
    const std::vector<Name> columns{"salesno", "amount", "taxpay", "cost", "profit", "pqty1"};
    EXPECT_THAT(previewed("rpsprofit", columns), ElementsAre("S1 150 5 40 105 72.414", "S2 300 0 60 240 80"));
    clerk.fill("datadate_to", "2024/04/30");
    EXPECT_THAT(previewed("rpsprofit", columns), ElementsAre("S1 250 5 95 150 61.224", "S2 350 0 80 270 77.143"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpsprofit", {"salesno", "profit"}), ElementsAre("S1 150", "S2 240"));
}

TEST_F(CollectedProfit, AYearOfEachSalespersonsCollectedProfitByMonth) {
    clerk.open("pyscash").fill("year", "2024");
    EXPECT_THAT(previewed("rpyscash", {"salesno", "feb", "mar", "apr", "subtot"}),
                ElementsAre("S1 0 105 45 150", "S2 0 240 30 270"));
    clerk.fill("salesno", "S2").fill("salesno_to", "S2");
    EXPECT_THAT(previewed("rpyscash", {"salesno", "subtot"}), ElementsAre("S2 270"));
}

} // namespace
} // namespace qnvex::reports
