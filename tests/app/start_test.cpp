/*
 * Checks how a run begins and how its log is archived: admit decides whether the user gets in,
 * greet follows with reminders or a checkout, and archiveLog empties a log that has grown too
 * long. A scripted clerk answers the boxes and types into the forms that these functions open.
 * Settings and stored rows steer the path, so each test writes them before it starts; the server
 * tests also point the session at a database of their own.
 */
#include "app/forms.h"
#include "app/menu/menu.h"
#include "app/start/start.h"
#include "core/server/server.h"
#include "core/session/activity_log.h"
#include "core/session/program.h"
#include "core/session/run_log.h"
#include "core/settings/modules.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "core/users/password.h"
#include "schema/tables/dtg.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

struct Start : testing::Test {
    // Puts a bare prompt under autondx, so the update step can be confirmed or left by a key,
    // while login, log query and reminders are the program's own forms.
    static void registerStandIns(FormRegistry& forms) {
        forms.add("autondx", [] { return Prompt{"替身", label("替身")}; });
        registerLogin(forms);
        registerLogQuery(forms);
        registerReminders(forms);
        assignMenuCells(forms);
    }
    // The flag is written when admit returns, which may be several keystrokes after this call if a
    // form is waiting. Until then it keeps its former value, so a test that starts twice resets it
    // in between.
    Clerk& start() {
        return clerk.run([this] { admitted = admit(firm.session, clerk.forms()); });
    }
    // Adds to the rows already there; zero or a negative count adds none. The outer transaction
    // spans the whole loop and is committed once after it.
    void fillLog(int rows) {
        crtzrlog(firm.store);
        Transaction transaction(firm.store);
        while (rows-- > 0)
            transacted(firm.store, [&] { firm.store.insert(syszrlog::table, Row(syszrlog::table)); });
        transaction.commit();
    }

    // Declared before the clerk, which is constructed from it and must be destroyed first.
    TestFirm firm;
    Clerk clerk{firm, registerStandIns};
    bool admitted = false;
};

TEST_F(Start, StoresTheVersionOnlyAfterTheUpdateSucceeded) {
    clerk.expect("請確認已先作備份", Answer::no).expect("請重新確認");
    start();
    EXPECT_FALSE(admitted);

    // Agreeing to the backup is not enough: leaving the update form with Esc refuses entry too,
    // and the data version stays unstored.
    clerk.expect("請確認已先作備份", Answer::yes).expect("請重新確認");
    EXPECT_TRUE(start().form().arguments.option("updateOnly").to<bool>());
    clerk.keys("{Esc}");
    EXPECT_FALSE(admitted);
    EXPECT_EQ(firm.settings[setting::dataVersion], "");

    clerk.expect("請確認已先作備份", Answer::yes).expect(QString("版本已更新為") + programVersion);
    start().keys("{F3}");
    // Resetting the flag here makes the last check depend on the second start alone. That start
    // expects no boxes, since the version is now stored.
    EXPECT_TRUE(std::exchange(admitted, false));
    start();
    EXPECT_TRUE(admitted);
}

TEST_F(Start, AdmitsOnlyTheRightPasswordAndLogsBothOutcomes) {
    // With the version stored beforehand, the start goes to the login and not to the backup
    // question.
    storeDataVersion(firm.settings);
    firm.settings.set(setting::userRights, true);
    firm.settings.set(setting::activityLog, true);

    // A wrong password leaves the form open with the cursor back on the user code; only Esc then
    // ends the attempt as refused.
    start().expect("密碼不符").keys("SA{Enter}1234{Enter}{Enter}").photograph();
    EXPECT_EQ(clerk.cursor(), "logno");
    clerk.keys("{Esc}");
    EXPECT_FALSE(admitted);
    start().keys("SA{Enter}8462{Enter}{Enter}");
    EXPECT_TRUE(admitted);

    // Both attempts are logged under the same run id, so one query finds the refused and the
    // admitted one.
    clerk.open("pstlog").fill("tradeno", firm.session.runId).photograph().keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_EQ(firm.outputs[0].texts().count("進入系統"), 2);
    EXPECT_EQ(firm.outputs[0].texts().count("密碼錯EXIT"), 1);
}

/// A clerk of a group sees that group's rows, and those of no group, while data groups are on, and every row once
/// they are turned off.
TEST_F(Start, KeepsAClerkToTheGroupsOnlyWhileDataGroupsAreOn) {
    storeDataVersion(firm.settings);
    firm.settings.set(setting::userRights, true);
    // The group 北區 lists 北一, so its clerk's list must hold both, followed by DBUSER.
    firm.add(dtg::table, {{dtg::dtgno, "北區"}, {dtg::dtglist, "北一"}});
    firm.add(usermark::table,
             {{usermark::logno, "AMY"}, {usermark::logid, passwordDigest("1")}, {usermark::dtgno, "北區"}});
    firm.add(useritem::table, {{useritem::logno, "AMY"}, {useritem::funno, "001-001"}, {useritem::usright, "1"}});
    for (const bool on : {true, false}) {
        firm.settings.set(setting::dataGroups, on);
        start().keys("AMY{Enter}1{Enter}{Enter}");
        ASSERT_TRUE(std::exchange(admitted, false));
        const DataGroups& groups = firm.session.user.groups;
        EXPECT_EQ(groups.restricted, on);
        if (on) {
            EXPECT_EQ(groups.list, "北區,北一,DBUSER");
        }
        // With groups on, 南區 is the one that must be refused: it is neither in the list nor blank.
        // With them off, the expected value is true for all four.
        for (const char* group : {"北區", "北一", "", "南區"})
            EXPECT_EQ(groups.admits(group, GroupTest::wholeItem), !on || QString(group) != "南區") << group;
    }
}

TEST_F(Start, GreetsWithTheRemindersThatTheUserGetsAndRefusesACheckoutWithoutItsRight) {
    firm.settings.set(setting::userRights, true);
    // The first digit of the rights for cell 17,125 is 0 and the other nine are 1, which is enough
    // to have the checkout refused. No form is left open, as reminders are off.
    firm.session.user = {.code = "AMY",
                         .getsReminders = false,
                         .shopFront = {.startsCheckout = true},
                         .cellRights = {{{17, 125}, Rights("0111111111")}}};
    clerk.expect("使用權限不足,不可使用此功能").run([this] { greet(firm.session, clerk.forms()); });
    EXPECT_EQ(clerk.formName(), "");

    firm.session.user.getsReminders = true;
    firm.session.user.shopFront.startsCheckout = false;
    clerk.run([this] { greet(firm.session, clerk.forms()); });
    EXPECT_EQ(clerk.formName(), "hintform");
}

TEST_F(Start, LogsTheRunInTheWorkstationsOwnLogWhenTheDataIsOnAServer) {
    NEEDS_TEST_SERVER();
    storeDataVersion(firm.settings);
    firm.settings.set(setting::activityLog, true);
    // Nobody logs in while user rights are off, so the connection is made as the database's user beforehand.
    keepBooksIn(firm.session, newTestDatabase());
    start();
    ASSERT_TRUE(admitted);
    // Counted in firm.store, the workstation's own store, although the session keeps its books on
    // the server.
    EXPECT_EQ(firm.store.count(from(syszrlog::table).where(syszrlog::sysname == "進入系統")), 1);
}

TEST_F(Start, OnTheServerRouteTheUserLogsInToTheServerAndIsFoundAmongItsUsers) {
    NEEDS_TEST_SERVER();
    ServerLogin login = newTestDatabase();
    Store server(std::make_unique<OdbcConnection>(login));
    // The tables have to exist before the grants below, because PostgreSQL's GRANT ON ALL TABLES
    // covers only those present when it runs.
    updateServerStructure(server, firm.prompter);
    // A clerk of the firm is a user of the server, with a password that fits the login's box.
    login.user = "c" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    login.password = "8462";
    newTestRole(server, login.user, login.password);
    for (const QString& statement : {"GRANT ALL ON ALL TABLES IN SCHEMA public TO " + login.user,
                                     "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO " + login.user})
        runOnServer(server, statement.toStdString());
    transacted(server, [&] {
        server.insert(usermark::table, Row(usermark::table)
                                           .set(usermark::logno, login.user)
                                           .set(usermark::logname, "會計")
                                           .set(usermark::logid, passwordDigest(login.password)));
        server.insert(useritem::table, Row(useritem::table)
                                           .set(useritem::logno, login.user)
                                           .set(useritem::funno, "001-001")
                                           .set(useritem::usright, "1111111111"));
    });
    storeDataVersion(firm.settings);
    firm.settings.set(setting::userRights, true);
    firm.settings.set(setting::dataRoute, "SQL");
    pointAt(firm.session, login);
    // Watching begins after the setup, so the names collected belong to the login. They must stay
    // empty: the user is looked up on the server, not in the local store.
    TouchedTables touched(firm.store);

    // The server turns a wrong password away, in words of its own that the clerk does not read.
    start().expect("伺服器不接受這個使用者代號或密碼").keys(login.user + "{Enter}wrong{Enter}{Enter}");
    EXPECT_FALSE(firm.prompter.boxes.back().text.contains("password")) << firm.prompter.boxes.back().text.toStdString();
    // The form is still open with the user code in place, so the password alone is entered again.
    clerk.fill("password", login.password).keys("{Enter}");
    ASSERT_TRUE(admitted);
    EXPECT_EQ(firm.session.user.name, "會計");
    EXPECT_THAT(touched.names(), testing::IsEmpty());
    // Logged in, the workstation is in the books, and maintenance elsewhere waits until it has gone.
    OdbcConnection elsewhere(login);
    EXPECT_THROW(OdbcConnection::Alone{elsewhere}, StoreError);
}

TEST_F(Start, EmptiesTheLogOnlyIntoAnArchiveOfItsOwn) {
    firm.settings.set(setting::activityLog, true);
    // The comma runs the archiving first and then yields the count of rows left.
    const auto rowsAfterArchive = [&] { return archiveLog(firm.session), firm.store.count(from(syszrlog::table)); };
    // The limit itself is tested: 10000 rows stay, and one more makes the log long enough to
    // archive.
    fillLog(10000);
    EXPECT_EQ(rowsAfterArchive(), 10000);

    fillLog(1);
    // A plain file named upd stands where the archive's folder would be, so no archive can be
    // written and all 10001 rows must remain.
    QFile obstacle(firm.folder.filePath("upd"));
    obstacle.open(QFile::WriteOnly);
    clerk.expect("未封存");
    EXPECT_EQ(rowsAfterArchive(), 10001);

    // With the obstacle gone, the same rows are archived at the next call.
    obstacle.remove();
    EXPECT_EQ(rowsAfterArchive(), 0);
    fillLog(10001);
    EXPECT_EQ(rowsAfterArchive(), 0);
    // Two successful archivings must leave two files; a reused name would have overwritten the
    // first.
    EXPECT_EQ(QDir(firm.folder.filePath("upd")).entryList({"zrlog*.csv"}).size(), 2);
}

} // namespace
} // namespace qnvex::app
