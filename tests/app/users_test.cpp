/*
 * Drives the user form through its keys and then logs in as the user it saved, to see which rights
 * the session ends up with. Rights are held as one useritem row for each function of the menu, and
 * are read back through the session as a string of ten marks. The tests therefore go from the form
 * to the store and from there to logIn, which has to come after the save whose rights it is to
 * show.
 */
#include "app/forms.h"
#include "app/menu/menu.h"
#include "core/settings/environment.h"
#include "core/settings/system.h"
#include "core/users/login.h"
#include "schema/tables/dtg.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"

namespace qnvex::app {
namespace {

struct Users : testing::Test {
    Users() {
        firm.settings.set(setting::noQuestionAfterSave, true);
        firm.settings.set(setting::userRights, true);
    }

    /// Denies the first function, and deleting in the second.
    void createAmy() {
        // A new user begins with every right, so each click takes one away. Clearing ok0 in the
        // first row leaves that function no marks at all, while clearing ok4 in the second row
        // clears only the fifth mark: 1111011111.
        clerk.open("usermark").keys("{Alt+A}AMY{Enter}林小美{Enter}secret{Enter}");
        clerk.clickCell(0, "ok0").clickCell(1, "ok4").photograph().keys("{F3}");
    }
    QString rightsAt(MenuCell cell) { return firm.session.rightsAt(cell).marks(); }

    // The clerk is built from the firm, so the firm must be declared first.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Users, LogInWithTheRightsAndThePasswordThatTheyWereGiven) {
    createAmy();
    EXPECT_EQ(clerk.text("password"), "");
    // A row is stored for every function, not just for the two that were clicked.
    EXPECT_EQ(firm.store.count(from(useritem::table)), menuitem().size());
    EXPECT_FALSE(firm.store.any(from(useritem::table).where(contains(useritem::logid, "secret"))));

    // The reminder marks count from one, unlike the ok columns: list3 is the third mark, hence
    // 11011.
    clerk.keys("{Alt+E}").click("提醒精靈權限設定").click("list3").photograph().keys("{F3}{F3}");
    logIn(firm.session, "AMY", "secret");
    EXPECT_EQ(rightsAt({1, 1}), "0000000000");
    EXPECT_EQ(rightsAt({1, 2}), "1111011111");
    EXPECT_EQ(rightsAt({19, 17}), "1111111111");
    EXPECT_EQ(firm.session.user.reminderRights.left(5), "11011");

    clerk.keys("{Alt+P}{Alt+V}{Esc}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_TRUE(firm.outputs[0].texts().contains("廠商請購管理系統"));
    // The column logid of a user holds the password, so it must not reach the rows of the report.
    EXPECT_FALSE(firm.outputs[0].report.rows[0].has("logid"));
}

TEST_F(Users, CopyRightsFromOneAnother) {
    createAmy();
    clerk.expect("查詢模式下不可使用此功能").click("複製");
    // Copying is open only during an edit. AMY is the only other user, and BOB ends up with her
    // marks.
    clerk.keys("{Alt+A}BOB{Enter}").click("複製").keys("{Enter}{F3}");
    logIn(firm.session, "BOB", "");
    EXPECT_EQ(rightsAt({1, 2}), "1111011111");
    // Each user has a full set of rows: copying neither shares AMY's nor adds a second set to
    // BOB's.
    EXPECT_EQ(firm.store.count(from(useritem::table)), 2 * menuitem().size());

    clerk.expect("查無資料").keys("{Alt+R}EVE{F3}");
    EXPECT_EQ(clerk.text("logno"), "AMY");
}

TEST_F(Users, KeepTheirRightsWhenFunctionsAreRenamedOrMoved) {
    firm.add(usermark::table, {{usermark::logno, "OLD"}, {usermark::logid, "plain"}});
    // A row is matched by its number even when its name is old, as 001-001 is, and by its name
    // when its number has moved, as 050-001 has to {1, 2}. Two functions share the name 期間借貨明細報表,
    // so there the number must decide: 007-005 opens and 018-087 does not.
    const struct {
        const char *number, *name;
        bool opens;
    } stored[] = {{"001-001", "舊的名稱", false},
                  {"050-001", "廠商請購管理系統", false},
                  {"007-005", "期間借貨明細報表", true},
                  {"018-087", "期間借貨明細報表", false}};
    for (const auto& [number, name, opens] : stored)
        firm.add(
            useritem::table,
            {{useritem::logno, "OLD"}, {useritem::funno, number}, {useritem::funname, name}, {useritem::ok0, opens}});

    clerk.open("usermark").expect("檢核項目有更新").keys("{Alt+E}{F3}");
    // The save replaces the password that was stored as typed, and the login after it still takes
    // the same password.
    EXPECT_NE(firm.store.value(usermark::logid, from(usermark::table)), "plain");
    logIn(firm.session, "OLD", "plain");
    for (const MenuCell denied : {MenuCell{1, 1}, {1, 2}, {18, 87}})
        EXPECT_EQ(rightsAt(denied), "0000000000");
    // The stored row sets ok0 alone, so the other nine marks stay 0. A function without a stored
    // row, such as {1, 3}, gets all ten.
    EXPECT_EQ(rightsAt({7, 5}), "1000000000");
    EXPECT_EQ(rightsAt({1, 3}), "1111111111");
}

TEST_F(Users, SeeTheMembersOfTheirDataGroup) {
    for (const char* code : {"N1", "N2"})
        firm.add(dtg::table, {{dtg::dtgno, code}});
    firm.add(dtg::table, {{dtg::dtgno, "NORTH"}, {dtg::dtglist, "N1"}});
    // N2 goes into the box dtgno07, yet the list that the user form shows has no gap: N1,N2.
    clerk.open("dtg", {.key = "NORTH"}).keys("{Alt+E}").fill("dtgno07", "N2").photograph().keys("{F3}");

    clerk.open("usermark").keys("{Alt+A}AMY{Enter}").fill("dtgno", "NORTH");
    EXPECT_EQ(clerk.text("dtglist"), "N1,N2");
}

} // namespace
} // namespace qnvex::app
