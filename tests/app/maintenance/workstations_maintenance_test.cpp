// Real processes on one data folder while its maintenance runs: a restore, the reindex, and the server's books.

#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/start/start.h"
#include "core/server/server.h"
#include "core/settings/server.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "workstation.h"

#include <thread>

namespace qnvex::app {
namespace {

TEST(Workstations, RestoreABackupThatWasMadeWhileOthersSaved) {
    FirmOnDisk firm;
    firm.settings.set(setting::backupDrive, firm.folder.path());
    QStringList savedBefore;
    {
        Workstation first(firm, saveForEver), second(firm, saveForEver);
        savedBefore = {first.nextLine(), second.nextLine()};
        firm.prompter.expect("產生備份目錄", Answer::yes);
        firm.prompter.expect("備份完成");
        backUpWeekday(firm.session, 3);
        EXPECT_THROW(restore(firm.session, firm.folder.filePath("ZR_BACK/3")), Refusal);
        EXPECT_EQ((first.kill() + second.kill()).filter("failed"), QStringList());
    }
    Store backup = Store::open(firm.folder.filePath("ZR_BACK/3/data/qnvex.sqlite"));
    saveSlip(firm.session, slipOf(5));
    const QStringList replaced = booksOf(firm.store);

    Store kept = Store::open(storePath(restore(firm.session, firm.folder.filePath("ZR_BACK/3"))));
    EXPECT_EQ(booksOf(kept), replaced);
    EXPECT_EQ(booksOf(firm.store), booksOf(backup));
    EXPECT_THAT(slipNumbers(firm.store), testing::IsSupersetOf(savedBefore));
    expectSoundBooks(firm.session);
}

TEST(Workstations, KeepTheReindexOutUntilTheyAreGone) {
    FirmOnDisk firm;
    Workstation other(firm, [](Session&, const Workstation::Tell& tell) { tell("in"), pause(); });
    ASSERT_EQ(other.nextLine(), "in");
    Clerk clerk(firm, registerReindexForm);
    for (const char* action : {"執行維護", "結構更新"}) {
        clerk.ask("autondx").expect("資料庫:qn使用中,請離線後,確認無使用者正在使用").click(action);
        EXPECT_EQ(clerk.formName(), "");
        EXPECT_FALSE(clerk.answer());
    }
    other.kill();
    clerk.ask("autondx").expect("資料索引完成").click("執行維護");
    EXPECT_TRUE(clerk.answer());
}

/// The server lets go of what a killed workstation held once its end of the connection has seen it drop, which on a
/// busy machine comes a moment after the process is gone.
void untilTheServerLetsGoOfTheKilled(Session& session) {
    for (int tries = 0; tries != 100; ++tries) {
        try {
            AloneOnServer alone(session);
            return;
        } catch (const StoreError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

/// Logged in on the server as the database's user, as the login would leave it.
void loggedIn(Session& session, const ServerLogin& login) {
    pointAt(session, login);
    session.awaitsLogin = false;
}

TEST(Workstations, OnTheServerRouteKeepMaintenanceOutWhileAWorkstationOfAnotherFolderIsIn) {
    NEEDS_TEST_SERVER();
    FirmOnDisk firm, elsewhere;
    const ServerLogin login = keepBooksOnServer(firm);
    pointAt(elsewhere.session, login);
    elsewhere.settings.set(setting::dataRoute, "SQL");
    elsewhere.settings.save();
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份完成");
    backUpWeekday(firm.session, 3);
    const QDir backup = firm.folder.filePath("ZR_BACK/3");
    saveSlip(firm.session.onServer(), slipOf(2));
    const QStringList saved = booksOf(firm.session.onServer().store);

    // Logged in at a workstation of another folder, which no folder lock of this one sees.
    Workstation other(elsewhere, [login](Session& session, const Workstation::Tell& tell) {
        loggedIn(session, login);
        stayInTheBooks(session);
        tell("in"), pause();
    });
    ASSERT_EQ(other.nextLine(), "in");
    EXPECT_THAT([&] { restore(firm.session, backup); },
                testing::ThrowsMessage<Refusal>(testing::HasSubstr("使用中,請離線後,確認無使用者正在使用")));
    Clerk clerk(firm, registerReindexForm);
    clerk.ask("autondx").expect("資料庫:qn使用中,請離線後,確認無使用者正在使用").click("執行維護");
    EXPECT_EQ(clerk.formName(), "");
    EXPECT_EQ(booksOf(firm.session.onServer().store), saved);

    // A workstation killed is gone once it has been silent for as long as one counts as present: here a second.
    other.kill();
    dynamic_cast<OdbcConnection&>(firm.session.onServer().store.connection()).presenceLasts = std::chrono::seconds(1);
    untilTheServerLetsGoOfTheKilled(firm.session);
    EXPECT_NO_THROW(restore(firm.session, backup));
    EXPECT_NE(booksOf(firm.session.onServer().store), saved);
}

// A restore on the server route killed at several points: the next start logs in first, since the server's books are
// reached as the user, then finishes the restore or goes back, as the clerk answers, and the books are whole either
// way.
TEST(Workstations, OnTheServerRouteFinishOrUndoARestoreCutShortOnceLoggedIn) {
    NEEDS_TEST_SERVER();
    FirmOnDisk firm;
    const ServerLogin login = keepBooksOnServer(firm);
    storeDataVersion(firm.settings);
    Store& server = firm.session.onServer().store;
    saveSlip(firm.session.onServer(), slipOf(1));
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份完成");
    backUpWeekday(firm.session, 3);
    const QString backup = firm.folder.filePath("ZR_BACK/3");
    const QStringList backedUp = booksOf(server);
    saveSlip(firm.session.onServer(), slipOf(2));

    // Killed once it has kept the present data and noted that it is putting the backup in place, after each wait
    // twice as long as the one before, until a restore comes through whole.
    int cut = 0;
    for (int wait = 0;; wait = wait * 2 + 1) {
        const QStringList present = booksOf(server);
        Workstation restoring(firm, [login, backup](Session& session, const Workstation::Tell& tell) {
            loggedIn(session, login);
            // The folder is this test's too; only the restore's own steps are cut here.
            session.folderLock = nullptr;
            // An empty line would end what the test reads.
            dynamic_cast<ScriptedPrompter&>(session.prompter).whenProgress = [tell](const QString& step) {
                if (!step.isEmpty())
                    tell(step);
            };
            restore(session, QDir(backup));
            tell("restored");
        });
        for (QString line; (line = restoring.nextLine()) != "資料還原中......,請稍後!";)
            ASSERT_FALSE(line.isEmpty() || line.startsWith("failed")) << line.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        const bool restored = restoring.kill().contains("restored");
        if (unfinishedRestore(firm.session.folder)) {
            ++cut;
            const bool finishing = cut % 2 == 0;
            // The next start, at which the question comes only once the login has reached the server.
            Workstation starting(
                firm,
                [login](Session& session, const Workstation::Tell& tell) {
                    loggedIn(session, login);
                    session.onServer();
                    session.awaitsLogin = true;
                    session.folderLock = nullptr;
                    FormHost host;
                    FormRegistry forms(session, host);
                    const bool admitted = admit(session, forms);
                    for (const Box& box : dynamic_cast<ScriptedPrompter&>(session.prompter).boxes)
                        tell(box.text.section(u'\n', 0, 0));
                    tell(admitted ? "admitted" : "refused");
                },
                finishing ? Answer::yes : Answer::no);
            EXPECT_EQ(starting.rest(),
                      (QStringList{"上次的資料還原處理沒有完成,目前的資料可能一部分是備份的,一部分是還原前的.",
                                   finishing ? "還原完成" : "已回到還原前的資料", "admitted"}))
                << wait;
            EXPECT_EQ(booksOf(server), finishing ? backedUp : present) << wait;
            EXPECT_FALSE(unfinishedRestore(firm.session.folder)) << wait;
        } else {
            // Killed before it began, or once it had finished but before it said so: the books are whole either way.
            EXPECT_TRUE(restored || booksOf(server) == backedUp || booksOf(server) == present) << wait;
        }
        expectSoundBooks(firm.session);
        if (restored) {
            EXPECT_EQ(booksOf(server), backedUp);
            break;
        }
        if (booksOf(server) == backedUp)
            saveSlip(firm.session.onServer(), slipOf(2));
    }
    EXPECT_GE(cut, 2) << "killed at several points";
}

} // namespace
} // namespace qnvex::app
