/*
 * Checks the "post" form for bulk mail, whose record has a header and two sets of lines, one for
 * suppliers and one for customers. The fixture stores an empty record M0 and then keys in M1 with
 * supplier V1 and customer C1. Both tests start from that saved M1: one edits its lines, the other
 * finds, prints and deletes it.
 */
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/post.h"
#include "schema/tables/psitem.h"
#include "schema/tables/psitem1.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

struct BulkMail : testing::Test {
    BulkMail() {
        firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "永豐紙業"}, {sup::addressc, "新竹市光復路1號"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同商行"}, {ctm::addressc, "台中市中山路2號"}});
        firm.add(post::table, {{post::tradeno, "M0"}, {post::datadate, firm.session.today()}});

        // Saving without a number is refused and leaves the entry open, so the keys below continue
        // the same record.
        clerk.open("post").keys("{Alt+A}").expect("單號空白不可存檔").keys("{F3}");
        clerk.keys("M1{Enter}{Enter}小陳{Enter}2{Enter}V1{Enter}123456{Enter} {Enter}{Enter}{Enter}20{Enter}28.5");
        clerk.keys("{Ctrl+Enter}C1{Enter}").fill("attention", "小林").photograph();
        save();
    }

    void save() { clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(BulkMail, LinesRepeatTheHeaderAndNeverKeepTheNameOfAnotherCode) {
    // The 2 was keyed once, before the supplier's line, yet the customer's line carries it as
    // well.
    EXPECT_EQ(firm.store.count(
                  from(psitem1::table)
                      .where(psitem1::totname == "大同商行" && psitem1::posttype == 2 && psitem1::attention == "小林")),
              1);
    // An unknown code blocks the save and the form stays in editing; deleting that line, the
    // record's sole supplier line, lets the save through.
    clerk.keys("{Alt+E}").clickCell(0, "supno").expect("此資料不在檔內").keys("V9{F3}");
    EXPECT_TRUE(clerk.form().isEditing());
    clerk.keys("{Del}");
    save();
    EXPECT_EQ(firm.store.count(from(psitem::table)), 0);
}

TEST_F(BulkMail, IsFoundPrintedAndDeleted) {
    // The search for M9 fails and the form shows M0, so M1 is then picked from the list one row
    // down.
    EXPECT_EQ(clerk.expect("此資料不在檔內").keys("{Alt+R}M9{F3}").text("tradeno"), "M0");
    EXPECT_EQ(clerk.keys("{Alt+R}").photograph().keys("{F3}{Down}{Enter}").text("tradeno"), "M1");

    clerk.keys("{Alt+P}{Alt+V}{Esc}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(),
                testing::IsSupersetOf({"永豐紙業", "新竹市光復路1號", "台中市中山路2號", "限時掛號", "28.5"}));

    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    // Counts cannot be negative, so a sum of zero means both line tables are empty.
    EXPECT_EQ(firm.store.count(from(psitem::table)) + firm.store.count(from(psitem1::table)), 0);
}

} // namespace
} // namespace qnvex
