/*
 * Checks two forms by what their previews list: pgunout, goods in stock by the date they last came
 * in, and pcreditc, customers by credit less used credit. Both store their rows before opening the
 * form, then run it several times with changed fields, so a field left filled by one run would
 * narrow the next.
 */
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

struct SlowMovers : ReportClerk {};

TEST_F(SlowMovers, ListsGoodsInStockLastReceivedBeforeTheCutOff) {
    const Date cutOff(2024, 3, 1);
    const auto item = [&](const QString& code, int stock, Date lastIn) {
        add(goods::table, {{"goodno", code}, {"quantity", stock}, {"lastin", lastIn}});
    };
    // D and E stand on either side of the limit: the day before the cut-off is listed, the cut-off
    // day itself is not.
    item("D", 1, cutOff.addDays(-1));
    item("A", 5, Date(2023, 1, 1));
    item("B", 0, Date(2023, 1, 1));
    item("C", -2, Date(2023, 1, 1));
    item("E", 3, cutOff);
    // Goods with no receipt date count as older than any cut-off typed, so F stays listed even for
    // 2022.
    item("F", 2, Date());
    clerk.open("pgunout");
    EXPECT_EQ(clerk.text("enddate"), firm.session.format(firm.session.today()));
    clerk.fill("enddate", firm.session.format(cutOff));
    EXPECT_THAT(previewed("rpgunout", {"goodno", "quantity"}), ElementsAre("A 5", "D 1", "F 2"));
    clerk.fill("enddate", firm.session.format(Date(2022, 1, 1)));
    EXPECT_THAT(previewed("rpgunout", {"goodno"}), ElementsAre("F"));
    // An emptied cut-off lists nothing, not even F, and ends in a message.
    clerk.fill("enddate", "");
    clerk.expect("無此資料");
    previewed("rpgunout", {"goodno"}, 0);
}

/// Credit still free: C1 50, C2 none, C3 -10, C4 5 in data group N.
struct CreditLines : ReportClerk {
    CreditLines() {
        const auto customer = [&](const QString& code, int credit, int used, const QString& group = {}) {
            add(ctm::table, {{"ctmno", code}, {"credit", credit}, {"usecredit", used}, {"dtgno", group}});
        };
        customer("C1", 100, 50);
        customer("C2", 100, 100);
        customer("C3", 10, 20);
        customer("C4", 5, 0, "N");
        clerk.open("pcreditc");
    }

    QStringList listed(int outputs = 1) { return previewed("rpcreditc", {"ctmno"}, outputs); }
};

TEST_F(CreditLines, ChoosesCustomersByTheSignOfTheCreditStillFree) {
    EXPECT_THAT(listed(), ElementsAre("C1", "C4"));
    choose("ctype", "{Right}");
    EXPECT_THAT(listed(), ElementsAre("C3"));
    // The choice moves on from where the last run left it, so this second step reaches the third
    // kind, which takes C2 with its 100 - 100 = 0 as well.
    choose("ctype", "{Right}");
    EXPECT_THAT(listed(), ElementsAre("C1", "C2", "C3", "C4"));
}

TEST_F(CreditLines, ListsAndDataGroupsNarrowTheCustomers) {
    choose("ctype", "{Right}{Right}");
    clerk.fill("ctmno_list", "C2,C3");
    EXPECT_THAT(listed(), ElementsAre("C2", "C3"));
    // The list serves one run only; were it kept, C4 could not appear below.
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    groupTheUngrouped("Z");
    firm.session.user.groups = {true, "N"};
    EXPECT_THAT(listed(), ElementsAre("C4"));
    // C4, the one customer of group N, lies outside C1 to C3, so range and group together leave
    // nothing.
    clerk.fill("ctmno", "C1").fill("ctmno_to", "C3");
    clerk.expect("無資料");
    listed(0);
}

} // namespace
} // namespace qnvex::reports
