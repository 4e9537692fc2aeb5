#include "reports/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/document/columns.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;
using testing::ElementsAre;

/// K1 of 大同商行 with both budgets, K2 with none, K3 closed.
struct BudgetProgress : ReportClerk {
    BudgetProgress() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        add(goods::table, {{"goodno", "G1"}});
        add(case_::table,
            {{"caseno", "K1"}, {"casename", "新廠房"}, {"ctmno", "C1"}, {"budget", 1000}, {"budget2", 500}});
        add(case_::table, {{"caseno", "K2"}, {"casename", "門市整修"}});
        add(case_::table, {{"caseno", "K3"}, {"casename", "舊案"}, {"budget", 100}, {"closemark", 1}});
    }

    /// An order of one line, 5% tax added, charged to `project`.
    trade::Document order(const trade::DocumentKind& kind, const TableDef& header, const TableDef& lines,
                          const char* project, const Decimal& price) {
        trade::Document draft{Row(header)};
        draft.header.set(trade::common::taxmark, 1);
        for (const auto& [column, value] : NamedValues{{"caseno", project}, {"ctmno", "C1"}, {"supno", "V1"}})
            if (draft.header.has(column))
                draft.header.setValue(column, value);
        draft.lines.emplace_back(lines)
            .set(trade::common::goodno, "G1")
            .set(trade::common::tradeqty, 1)
            .set(trade::common::saleprice, price);
        return trade::save(firm.session, kind, draft);
    }

    QStringList progress() {
        return previewed("rpcaseday",
                         {"caseno", "budget", "buduse", "left1", "used1", "budget2", "buduse2", "left2", "used2"});
    }
};

TEST_F(BudgetProgress, EachProjectsBudgetsAgainstWhatItsOrdersUsedAndTheClosedOnesOnlyWhenAskedFor) {
    // The customer orders' charge is kept by their own save, in the sales area: 300 and its tax.
    transacted(firm.store, [&] { firm.store.update(case_::table, {{case_::buduse, 315}}, case_::caseno == "K1"); });
    // A correction: the purchase order's charge follows its new amount.
    trade::Document bought = order(trade::kinds::purchaseOrder(), po::table, pitem::table, "K1", 200);
    bought.lines[0].set(trade::common::saleprice, 100);
    trade::save(firm.session, trade::kinds::purchaseOrder(), bought);

    clerk.open("pcaseday");
    EXPECT_THAT(progress(), ElementsAre("K1 1000 315 685 31.5 500 105 395 21", "K2 0 0 0 0 0 0 0 0"));
    clerk.click("withclosed");
    EXPECT_THAT(progress(),
                ElementsAre("K1 1000 315 685 31.5 500 105 395 21", "K2 0 0 0 0 0 0 0 0", "K3 100 0 100 0 0 0 0 0"));
    clerk.fill("caseno_to", "K3").fill("caseno", "K2");
    EXPECT_THAT(progress(), ElementsAre("K2 0 0 0 0 0 0 0 0", "K3 100 0 100 0 0 0 0 0"));
}

// A budget far overrun, as a small budget set before the orders came in, shows by how much.
TEST_F(BudgetProgress, ABudgetOverrunManyTimesShowsItsPercentage) {
    transacted(firm.store, [&] {
        firm.store.update(case_::table, {{case_::budget2, 5}, {case_::buduse2, 12611.416_d}}, case_::caseno == "K1");
    });
    clerk.open("pcaseday");
    EXPECT_THAT(progress(), ElementsAre("K1 1000 0 1000 0 5 12611.416 -12606.416 252228.32", "K2 0 0 0 0 0 0 0 0"));
}

TEST_F(BudgetProgress, AFirmWithoutProjectsSaysSo) {
    transacted(firm.store, [&] { firm.store.remove(case_::table, Condition()); });
    clerk.open("pcaseday");
    firm.outputs.clear();
    clerk.expect("無此資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

} // namespace
} // namespace qnvex::reports
