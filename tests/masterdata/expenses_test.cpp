/*
 * Types an expense claim into the ecost form key by key, then checks what is stored, found,
 * printed and deleted. The fixture supplies the salesman and the two cost items that the claim
 * refers to, and both tests enter the same claim through one helper.
 */
#include "masterdata/forms.h"
#include "schema/tables/costi.h"
#include "schema/tables/ecitem.h"
#include "schema/tables/ecost.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct ExpenseClaims : testing::Test {
    ExpenseClaims() {
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "林小美"}});
        firm.add(costi::table, {{costi::itemno, "OIL"}, {costi::itemname, "油資"}});
        firm.add(costi::table, {{costi::itemno, "TEA"}, {costi::itemname, "交際費"}});
    }

    // Enters claim E1 for S1 with lines of 1200 and 800, each taxed 0.4. The answer to the saving
    // message is arranged before the {F3} that raises it.
    void enterClaim() {
        clerk.open("ecost").keys("{Alt+A}E1{Enter}{Enter}S1{Enter}");
        clerk.keys("OIL{Enter}拜訪台中客戶{Enter}1200{Enter}0.4{Enter}");
        clerk.keys("T{F2}").photograph().keys("{Enter}{Enter}800{Enter}0.4{Enter}").photograph();
        clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(ExpenseClaims, AreStoredWithTheirTotalsAndWithoutTheBlankLine) {
    enterClaim();

    const Row claim = *firm.store.first(from(ecost::table));
    // 1200 + 800 = 2000. The taxes make 0.8, which reads 1 in the tax column, while the total
    // keeps the fraction: 2000.8.
    EXPECT_EQ(claim[ecost::amount], 2000);
    EXPECT_EQ(claim[ecost::tax], 1);
    EXPECT_EQ(claim[ecost::tamount], 2000.8_d);
    EXPECT_THAT(clerk.column("itemname"), ElementsAre("油資", "交際費"));
    EXPECT_EQ(firm.store.count(from(ecitem::table)
                                   .where(ecitem::tradeno == "E1" && ecitem::salesno == "S1" &&
                                          ecitem::datadate == firm.session.today())),
              2);
}

TEST_F(ExpenseClaims, AreFoundPrintedAndDeleted) {
    firm.add(ecost::table, {{ecost::tradeno, "E0"}, {ecost::datadate, firm.session.today()}});
    enterClaim();

    clerk.keys("{Alt+M}").photograph().keys("{Up}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "E0");
    clerk.keys("{Alt+R}").photograph().keys("{F3}{Down}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "E1");

    clerk.keys("{Alt+P}{Alt+V}{Esc}").open("pecost").photograph().keys("{Alt+V}{Esc}");
    // Asserted first, since the loop below would pass on no outputs at all.
    ASSERT_EQ(firm.outputs.size(), 2);
    for (const auto& output : firm.outputs)
        EXPECT_THAT(output.texts(), testing::IsSupersetOf({"拜訪台中客戶", "2,000"}));

    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(clerk.text("tradeno"), "E0");
    // Deleting the claim takes its lines along; E0 was stored without lines, so none remain.
    EXPECT_EQ(firm.store.count(from(ecitem::table)), 0);
}

} // namespace
} // namespace qnvex
