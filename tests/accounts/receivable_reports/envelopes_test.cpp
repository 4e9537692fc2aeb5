/*
 * Checks the envelopes printed for the customers billed in a month. The fixture stores four slips
 * and leaves penvelop open on month 3; {Alt+V} there opens the list penvelopc, where lines are
 * corrected, dropped or added, and okbtn prints what is left while cancelbtn prints nothing. The
 * tests start from that open form and read the first of the firm's outputs.
 */
#include "receivable_firm.h"
#include "support/transacted.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

struct Envelopes : ReceivableFirm {
    Envelopes() {
        // C1 has two slips in the month and must still get a single envelope; C2 has its slip a
        // month later and gets none.
        slip("A01", "C1", {{outp::monthsec, month(3)}});
        slip("A02", "C1", {{outp::monthsec, month(3)}});
        slip("A03", "C15", {{outp::monthsec, month(3)}}); // a customer no longer on file
        slip("A04", "C2", {{outp::monthsec, month(4)}});
        clerk.open("penvelop").fill("monthsec", month(3));
    }

    QStringList printed() {
        return listed(firm.outputs.at(0).report.rows, {"ctmno", "ctmname", "attention", "addressc", "areano"});
    }
};

TEST_F(Envelopes, OneForEachCustomerBilledCorrectedInTheList) {
    EXPECT_FALSE(clerk.sees("udfrpt"));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(clerk.formName(), "penvelopc");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("C1", "C15"));
    EXPECT_THAT(clerk.column("attention"), ElementsAre("會計部", "會計部"));
    EXPECT_THAT(clerk.column("addressc"), ElementsAre("台北市發票路2號", ""));
    clerk.photograph();
    // A copy of an envelope is no envelope of its own.
    clerk.keys("{Ctrl+D}");
    EXPECT_EQ(clerk.column("ctmno").size(), 2);
    // Corrected, one dropped, and two added at the end: the one left without a number does not print.
    clerk.fill("ctmname", "大同商行總公司");
    // Rows count from zero, so this drops C15.
    clerk.clickCell(1, "ctmno").keys("{Ctrl+Del}");
    clerk.keys("{Insert}").fill("ctmno", "C9").fill("ctmname", "新客戶").fill("attention", "李經理");
    clerk.keys("{Insert}");
    clerk.click("okbtn");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpenvelop");
    // An empty field still takes its separating space, so C9, without address and area, ends in
    // two spaces.
    EXPECT_THAT(printed(), ElementsAre("C1 大同商行總公司 會計部 台北市發票路2號 104", "C9 新客戶 李經理  "));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lnPadd"), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("台北市發票路2號"));
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpenvelop.png");
}

TEST_F(Envelopes, TheDeliveryAddressAQuitAndABlankMonth) {
    clerk.form().moveTo("padd");
    clerk.keys("{Right}{Right}");
    clerk.keys("{Alt+V}");
    ASSERT_EQ(clerk.formName(), "penvelopc");
    EXPECT_THAT(clerk.column("addressc"), ElementsAre("新北市倉庫路3號", ""));
    clerk.click("cancelbtn");
    EXPECT_TRUE(firm.outputs.empty());

    // A custom layout by name; none is printed for a month without slips, or for none at all.
    clerk.click("udfmark");
    EXPECT_EQ(clerk.text("udfrpt"), "udfrpt_envelop");
    clerk.fill("udfrpt", "").expect("請輸入報表名稱").keys("{Alt+V}");
    // C2 has no slip in month 3, so no list opens and the form stays; the field with the customers
    // is emptied all the same.
    clerk.fill("udfrpt", "udfrpt_envelop").fill("ctmno_list", ",C2").keys("{Alt+V}");
    EXPECT_EQ(clerk.formName(), "penvelop");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    clerk.fill("monthsec", "").keys("{Alt+V}");
    EXPECT_EQ(clerk.formName(), "penvelop");
    EXPECT_TRUE(firm.outputs.empty());
}

TEST_F(Envelopes, KeepToTheUsersDataGroups) {
    transacted(firm.store, [&] {
        firm.store.update(outp::table, {{outp::dtgno, "A2"}}, outp::tradeno != "");
        // The order counts: the update before puts all slips into A2, and this one takes A02 out
        // again. One slip of the user's group is enough for C1's envelope.
        firm.store.update(outp::table, {{outp::dtgno, "A1"}}, outp::tradeno == "A02");
    });
    firm.session.user.groups = {true, "A1"};
    clerk.keys("{Alt+V}");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("C1"));
    // With A02 moved to A2 as well, no slip is left for this user and no list opens.
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::dtgno, "A2"}}, outp::tradeno == "A02"); });
    clerk.click("cancelbtn").keys("{Alt+V}");
    EXPECT_EQ(clerk.formName(), "penvelop");
}

} // namespace
} // namespace qnvex::accounts
