/*
 * Backs up a firm kept in a temporary folder and restores it, through the clerk's forms and by
 * direct calls, and compares the books before and after. The tests break things on purpose: a full
 * disk, damaged pages, lost index entries, a leftover lock, a process that ends halfway and a
 * server that refuses rows. After each, either the old data or the old backup must still be whole.
 * A restore first keeps the present data, so it can itself be undone, and an unfinished one is
 * settled at the next start.
 */
#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "core/server/moving.h"
#include "core/server/server.h"
#include "core/settings/links.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "platform/files/durable.h"
#include "platform/store/sqlite/upkeep.h"
#include "support/clerk.h"
#include "support/failing_disk.h"
#include "support/server_session.h"
#include "support/test_server.h"

#include <sys/wait.h>
#include <unistd.h>

namespace qnvex::app {
namespace {

// Points the backup drive at the firm's own temporary folder, so the weekday backups land under
// "my backups/QN" beside the data they copy.
struct Backups : testing::Test {
    Backups() {
        firm.settings.set(setting::backupDrive, firm.folder.path());
        firm.settings.set(setting::backupFolder, "my backups\\");
        firm.settings.set(setting::programCode, "ZRQN");
        firm.settings.save();
    }

    // Opens the file without emptying it, so a write at a position damages just that stretch and
    // leaves the rest and the length alone. It also means that shorter content would leave the old
    // tail behind. Content must not be empty, since writing nothing counts as a failure.
    void write(const QString& name, const QByteArray& content, qint64 position = 0) {
        QFile file(firm.session.pathOf(name));
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QFile::ReadWrite) && file.seek(position) && file.write(content) > 0);
    }
    QByteArray read(const QString& name) {
        QFile file(firm.session.pathOf(name));
        return file.open(QFile::ReadOnly) ? file.readAll() : "missing";
    }
    // Makes the folder beforehand so that no question about creating it comes up. The call gives
    // true even where the outcome is a message of failure; the tests that get false are stopped
    // earlier, at the drive or the folder.
    void backUpSunday(const char* outcome) {
        QDir(firm.folder.path()).mkpath("my backups/QN");
        firm.prompter.expect(outcome);
        EXPECT_TRUE(backUpWeekday(firm.session, 7));
    }

    FailingDisk disk;
    FirmOnDisk firm;
    Clerk clerk{firm, registerBackupForms};
};

TEST_F(Backups, BringBackDataLayoutsAndSettings) {
    write("rpt/a.yaml", "old");
    const QStringList before = booksOf(firm.store);
    clerk.ask("pbackup").photograph().expect("產生備份目錄", Answer::yes).expect("備份完成").keys("{F3}");
    ASSERT_EQ(knownBackups(firm.session).size(), 1);

    saveSlip(firm.session, slipOf(1));
    write("rpt/a.yaml", "new");
    firm.settings.set(setting::companyTitle, "後來");
    firm.settings.save();
    clerk.ask("preduce").fill("folder", knownBackups(firm.session)[0].folder).photograph();
    clerk.expect("是否繼續", Answer::yes).expect("還原完成").keys("{F3}");
    EXPECT_EQ(booksOf(firm.store), before);
    EXPECT_EQ(read("rpt/a.yaml"), "old");
    // Reads the settings file anew from the disk, where the title set after the backup must be
    // gone.
    EXPECT_EQ(Settings(settingsPath(firm.session.folder))[setting::companyTitle], "");

    // Undoes the restore from the copy that it kept of the present data, which brings back the
    // slip and the newer layout.
    restore(firm.session, firm.lastKept());
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    EXPECT_EQ(read("rpt/a.yaml"), "new");
}

// A restore killed while it keeps the present data, before its note, leaves no half backup in `bak` once the program
// starts again, and the next restore goes through.
TEST_F(Backups, ARestoreKilledWhileItKeepsThePresentDataLeavesNoHalfBackup) {
    // Taken before the slip is saved, so the number of slips tells the two states apart: none in
    // this backup, one in the present data.
    const QDir backup = keepPresentData(firm.session);
    saveSlip(firm.session, slipOf(1));
    // The restore runs in a child process, so it can stop dead while the test goes on with the
    // folder as it was left.
    const pid_t restoring = fork();
    if (restoring == 0) {
        // The present layouts and data are kept, its scripts not yet.
        struct KilledAtTheScripts : files::FolderWatch {
            void making(const QString& folder) override {
                // Ends the child at once, without destructors or exit handlers, so nothing tidies
                // up, as after a kill. Status 0 tells the parent that it stopped at this very
                // place.
                if (folder.endsWith("/prg"))
                    _exit(0);
            }
            void moving(const QString&, const QString&) override {}
            void syncing(const QString&) override {}
        } killed;
        files::watchFolders(&killed);
        try {
            restore(firm.session, backup);
        } catch (...) {
        }
        // Reached only when the restore ended or threw without coming to the scripts. The
        // different status makes the parent fail, and leaving here keeps the child from running
        // the remaining tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(restoring, &status, 0), restoring);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not killed where meant";
    ASSERT_FALSE(unfinishedRestore(firm.session.folder));

    EXPECT_TRUE(finishUnfinishedRestore(firm.session));
    // Hidden folders are listed too, so a half-made copy under a dotted name would also be found.
    EXPECT_EQ(QDir(firm.folder.filePath("bak")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{backup.dirName()});
    // The restore returns the folder where it kept the present data, and that copy has the one
    // slip while the firm is back to none.
    const QDir kept = restore(firm.session, backup);
    EXPECT_EQ(firm.store.count(from(outp::table)), 0);
    EXPECT_EQ(Store::open(storePath(kept)).count(from(outp::table)), 1);
    EXPECT_EQ(knownBackups(firm.session).size(), 2);
}

TEST_F(Backups, StopBeforeCopyingWithoutADriveOrAFolder) {
    firm.prompter.expect("產生備份目錄[" + shown(firm.folder.filePath("my backups/QN")) + "]", Answer::no);
    EXPECT_FALSE(backUpWeekday(firm.session, 1, FolderNames::bracketed));
    // Puts a plain file where the folder should go, so creating the folder fails even after the
    // clerk agrees.
    write("my backups", "a file in the way");
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份目錄無法產生");
    EXPECT_FALSE(backUpWeekday(firm.session, 1));
    firm.settings.set(setting::backupDrive, "Q");
    firm.prompter.expect("設定備份磁碟不存在");
    EXPECT_FALSE(backUpWeekday(firm.session, 1));
}

TEST_F(Backups, ReplaceTheDaysBackupOnlyByASoundOne) {
    write("prg/a.js", "one");
    backUpSunday("備份完成");
    EXPECT_TRUE(firm.prompter.progressTexts.contains("資料整理中>1>>2>>3>>4>>5>>6>>7>>OK"));
    write("my backups/QN/7/mine/letter", "mine");
    write("prg/a.js", "two");
    backUpSunday("備份完成");
    EXPECT_EQ(read("my backups/QN/7/mine/letter"), "mine");

    write("prg/a.js", "three");
    disk.failAt(100, FailingDisk::Fault::full);
    backUpSunday("磁碟空間不足");
    disk.mend();
    // Asks SQLite for the page where the table's tree begins, so that the damage hits a page in
    // use.
    const qint64 page =
        firm.store.fetch({"SELECT rootpage FROM sqlite_master WHERE name = 'houtp'"}, {integerColumn("page")})[0]
            .at(0)
            .to<int>();
    // SQLite counts pages from 1, so with pages of 4096 bytes page n starts at (n - 1) * 4096;
    // page 3, for example, starts at 8192.
    write("data/qnvex.sqlite", QByteArray(4096, 'x'), (page - 1) * 4096);
    // Opens the store again so that pages already in memory cannot hide the damage on the disk.
    firm.store = Store::open(firm.path());
    backUpSunday("資料檔已損毀");
    // Both failed backups, the one on a full disk and the one of a damaged store, left the last
    // good one in place. The listing below shows that no half-made folder or lock stays beside it.
    EXPECT_EQ(read("my backups/QN/7/prg/a.js"), "two");
    EXPECT_EQ(QDir(firm.folder.filePath("my backups/QN")).entryList({"7*"}), QStringList{"7"});
}

TEST_F(Backups, TakeOverTheDayFromAWorkstationThatWentDownOnlyWhenItsLockIsOld) {
    const QString lock = "my backups/QN/7.lock";
    // Has the layout of a Qt lock file: process number, program and host. The host is another one,
    // so this machine cannot tell whether that process still runs, and age has to decide.
    write(lock, "4242\nqnvex\nanother-workstation\n");
    backUpSunday("無法鎖定資料夾");

    QFile file(firm.session.pathOf(lock));
    ASSERT_TRUE(file.open(QFile::ReadWrite));
    // Sets the lock's time back by a day, which makes it old without any waiting.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    backUpSunday("備份完成");
    EXPECT_FALSE(QFile::exists(firm.session.pathOf(lock)));
}

TEST_F(Backups, AreCheckedBeforeTheyAreRestored) {
    saveSlip(firm.session, slipOf(1));
    const QStringList before = booksOf(firm.store);
    const QDir sunday(firm.folder.filePath("my backups/QN/7"));
    EXPECT_THROW(restore(firm.session, sunday), Error);
    for (const auto& [file, position] : {std::pair{"sysinit.ovl", 0}, {"data/qnvex.sqlite", 4096 * 500}}) {
        // Takes a good backup anew in each round, so that only the file damaged in that round can
        // be the cause of the refusal.
        backUpSunday("備份完成");
        write(sunday.filePath(file), QByteArray(8192, 'x'), position);
        EXPECT_THROW(restore(firm.session, sunday), Error);
    }
    EXPECT_THROW(restore(firm.session, firm.session.folder), Refusal);
    EXPECT_EQ(booksOf(firm.store), before);
}

TEST_F(Backups, RefuseAStoreWhoseIndexDisagreesWithItsTable) {
    backUpSunday("備份完成");
    const QDir sunday(firm.folder.filePath("my backups/QN/7"));
    {
        // The inner block closes this store before the restore reads the same file.
        Store kept = Store::open(storePath(dataFolder(sunday)));
        loseIndexEntries(kept, "lost");
    }
    EXPECT_THROW(restore(firm.session, sunday), StoreError);
    // The same fault in the live store has to stop a backup as well, so it cannot replace a good
    // one.
    loseIndexEntries(firm.store, "lost");
    backUpSunday("資料檔已損毀");
}

TEST_F(Backups, OnTheServerRouteHoldTheServersBooksAndBringThemBackWholeOrNotAtAll) {
    NEEDS_TEST_SERVER();
    pointAt(firm.session, newTestDatabase());
    moveBooksToServer(firm.session);
    firm.settings.set(setting::dataRoute, "SQL");
    firm.settings.set(setting::activityLog, true);
    firm.settings.set(setting::serverLogSuffix, "tp");
    firm.settings.save();
    Session& server = firm.session.onServer();
    // Counts in the log table on the server whose name ends in the suffix set above. The log is
    // checked by itself, beside the comparison of the books.
    const auto logged = [&](const char* number) {
        return runOnServer(server.store,
                           "SELECT count(*) FROM syszrlog_tp WHERE tradeno = '" + std::string(number) + "'")[0]
            .at(0);
    };
    saveSlip(server, slipOf(1));
    server.insertlog({.number = "S1"});
    const QStringList before = booksOf(server.store);
    clerk.ask("pbackup").photograph("pbackup_sql").expect("產生備份目錄", Answer::yes).expect("備份完成").keys("{F3}");
    const QString backup = knownBackups(firm.session).at(0).folder;

    saveSlip(server, slipOf(2));
    server.insertlog({.number = "S2"});
    const QStringList after = booksOf(server.store);
    // The last table to go back that has rows refuses them, and the server rolls back what went before it.
    std::string refused;
    for (const TableDef& table : serverTables())
        if (server.store.hasTable(table.name) && server.store.any(from(table)))
            refused = table.name.toString().toStdString();
    // In PostgreSQL, NOT VALID leaves the rows already there unchecked, so the constraint can be
    // added to a filled table. It still refuses each row inserted later, which makes the restore
    // fail late.
    runOnServer(server.store, "ALTER TABLE " + refused + " ADD CONSTRAINT refused CHECK (false) NOT VALID");
    clerk.ask("preduce").fill("folder", backup).expect("是否繼續", Answer::yes).expect("伺服器不接受").keys("{F3}");
    EXPECT_EQ(booksOf(server.store), after);
    EXPECT_EQ(logged("S2"), 1);
    // The next start asks, as after any cut, and goes back to the books as they were.
    runOnServer(server.store, "ALTER TABLE " + refused + " DROP CONSTRAINT refused");
    // Answering no gives up the restore and returns to the earlier books. The constraint is
    // dropped before this, as it would refuse rows here too.
    firm.prompter.expect("上次的資料還原處理沒有完成", Answer::no);
    firm.prompter.expect("已回到還原前的資料");
    EXPECT_TRUE(finishUnfinishedRestore(firm.session));
    EXPECT_EQ(booksOf(server.store), after);

    clerk.ask("preduce").fill("folder", backup).expect("是否繼續", Answer::yes).expect("還原完成").keys("{F3}");
    EXPECT_EQ(booksOf(server.store), before);
    EXPECT_EQ(logged("S1"), 1);
    // The log goes back along with the books, so the entry written after the backup is gone.
    EXPECT_EQ(logged("S2"), 0);
    EXPECT_FALSE(unfinishedRestore(firm.session.folder));

    // A backup from before the move holds none of the server's books.
    const QDir older = firm.folder.filePath("older");
    QDir().mkpath(older.path());
    // Copies only the firm's file store, so the folder holds a sound store but nothing of the
    // server's. The restore has to refuse it.
    sqlite::backUp(firm.store, storePath(older));
    EXPECT_THROW(restore(firm.session, older), Refusal);
}

} // namespace
} // namespace qnvex::app
