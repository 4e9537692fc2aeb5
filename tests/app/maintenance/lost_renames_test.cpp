// A file that the program replaced and reported replaced is still the new one after a power cut.

#include "app/maintenance/backup/backup.h"
#include "core/session/activity_log.h"
#include "core/session/run_log.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "support/files.h"
#include "support/lost_renames.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

// Each test replaces files through the program, calls disk.cut() for the power cut and then reads
// back what the disk holds. The fixture leaves a Sunday backup with one slip beside present data
// with two, so a count of slips tells which copy survived. CutBefore stops the work at one chosen
// step instead, and RestoreCut repeats a restore on a fresh firm, cutting one step later each
// time, until a restore runs to its end.
class Replacing : public testing::Test {
protected:
    Replacing() {
        firm.settings.set(setting::backupDrive, firm.folder.path());
        firm.settings.set(setting::backupFolder, "backups\\");
        firm.settings.set(setting::programCode, "ZRQN");
        firm.settings.save();
        QDir(firm.folder.path()).mkpath("backups/QN");
        saveSlip(firm.session, slipOf(1));
        backUpSunday();
        saveSlip(firm.session, slipOf(2));
        // Whatever the setup replaced has been through a cut before the test's own work begins.
        disk.cut();
    }

    void backUpSunday() {
        firm.prompter.expect("備份完成");
        backUpWeekday(firm.session, 7);
    }
    // The folder may keep its store in a data folder or directly inside it; the former is tried
    // first.
    static int slipsIn(const QString& folder) {
        const QString below = storePath(dataFolder(folder));
        return int(Store::open(QFile::exists(below) ? below : storePath(folder)).count(from(outp::table)));
    }

    FirmOnDisk firm;
    // Declared after firm, so it is made once the firm's files exist and is destroyed before the
    // firm.
    LostRenames disk;
};

TEST_F(Replacing, KeepsTheSettingsThatWereSaved) {
    firm.settings.set(setting::companyTitle, "後來");
    firm.settings.save();
    disk.cut();
    // Reads the file anew, as firm.settings would show the title from memory even if the file had
    // lost it.
    EXPECT_EQ(Settings(settingsPath(firm.session.folder))[setting::companyTitle], "後來");
}

TEST_F(Replacing, KeepsTheNewWeekdayBackupAndNoOther) {
    // Writes to the same weekday as the setup's backup, which held one slip; two slips below mean
    // the new one took its place.
    backUpSunday();
    disk.cut();
    const std::vector<Backup> backups = knownBackups(firm.session);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].folder.endsWith("7"));
    EXPECT_EQ(slipsIn(backups[0].folder), 2);
}

TEST_F(Replacing, KeepsTheRestoredDataWithItsSettingsAndACopyOfWhatItReplaced) {
    firm.settings.set(setting::companyTitle, "後來");
    firm.settings.save();
    ASSERT_EQ(knownBackups(firm.session).size(), 1);
    const QDir kept = restore(firm.session, knownBackups(firm.session)[0].folder);
    disk.cut();
    EXPECT_EQ(Settings(settingsPath(firm.session.folder))[setting::companyTitle], "");
    // Counted through the firm's own store, so the restore must leave it open on the restored
    // data.
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    const std::vector<Backup> backups = knownBackups(firm.session);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(slipsIn(kept.path()), 2);
}

TEST_F(Replacing, KeepsTheArchiveOfTheActivityLogThatItEmptied) {
    firm.settings.set(setting::activityLog, true);
    crtzrlog(firm.store);
    {
        // One transaction spans all the inserts and ends with this block, before the archiving
        // starts.
        Transaction transaction(firm.store);
        for (int row = 0; row < 10001; ++row)
            transacted(firm.store, [&] { firm.store.insert(syszrlog::table, Row(syszrlog::table)); });
        transaction.commit();
    }
    archiveLog(firm.session);
    disk.cut();
    EXPECT_EQ(firm.store.count(from(syszrlog::table)), 0);
    const QStringList archives = QDir(firm.folder.filePath("upd")).entryList({"zrlog*.csv"});
    ASSERT_EQ(archives.size(), 1);
    QFile archive(firm.folder.filePath("upd/" + archives[0]));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    // One line more than the 10001 rows inserted.
    EXPECT_EQ(archive.readAll().count('\n'), 10002);
}

/// Stops the work as the power would, before the folder made, file renamed or folder synced that it is told.
class CutBefore : public LostRenames {
public:
    // Not derived from std::exception, so a handler for that type in the restore does not swallow
    // it.
    struct PowerFails {};

    explicit CutBefore(int event) : event_(event) {}

    void making(const QString& folder) override { step(), LostRenames::making(folder); }
    void moving(const QString& from, const QString& to) override { step(), LostRenames::moving(from, to); }
    void syncing(const QString& folder) override { step(), LostRenames::syncing(folder); }

private:
    void step() {
        // Counts from zero: with event_ 3, three events pass and the fourth throws. The count
        // moves on even then, so events during unwinding do not throw again.
        if (events_++ == event_)
            throw PowerFails{};
    }

    int event_;
    int events_ = 0;
};

// The backup holds one slip, no company title and a layout of its own; the present data two slips, a title and
// another layout. Whatever step of the restore the power cuts, the data comes back as it was or as the backup, or the
// next start says that the restore was cut short and finishes it or goes back, as the clerk answers.
TEST(RestoreCut, LeavesTheDataWholeOrIsFinishedAtTheNextStart) {
    int cuts = 0;
    for (bool finished = false; !finished; ++cuts) {
        SCOPED_TRACE("cut before step " + std::to_string(cuts));
        FirmOnDisk firm;
        const QString layout = firm.folder.filePath("rpt/own.yaml");
        // Opens the files afresh on each call; a missing layout reads as empty text.
        const auto state = [&] {
            QFile file(layout);
            const QString written = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            return QStringList{QString::number(Store::open(firm.path()).count(from(outp::table))),
                               Settings(settingsPath(firm.session.folder))[setting::companyTitle], written};
        };
        QDir(firm.folder.path()).mkpath("rpt");
        putFile(layout, "backup");
        saveSlip(firm.session, slipOf(1));
        const QDir backup = keepPresentData(firm.session);
        saveSlip(firm.session, slipOf(2));
        firm.settings.set(setting::companyTitle, "後來");
        firm.settings.save();
        QFile::remove(layout);
        putFile(layout, "present");
        const QStringList before = state(), restored{"1", "", "backup"};
        ASSERT_EQ(before, QStringList({"2", "後來", "present"}));
        {
            // Gone at the end of this block, so finishing the restore below is not cut.
            CutBefore disk(cuts);
            try {
                restore(firm.session, backup);
                finished = true;
            } catch (const CutBefore::PowerFails&) {
            }
            disk.cut();
        }
        if (!unfinishedRestore(firm.session.folder)) {
            // A mixture, such as one slip with the later title, matches neither list and fails.
            EXPECT_THAT(state(), testing::AnyOf(before, restored));
            if (finished) {
                EXPECT_EQ(state(), restored);
            }
            continue;
        }
        // Alternates the answer: a cut before step 4 is finished, one before step 5 is taken back.
        const bool forward = cuts % 2 == 0;
        firm.prompter.expect("上次的資料還原處理沒有完成", forward ? Answer::yes : Answer::no);
        firm.prompter.expect(forward ? "還原完成" : "已回到還原前的資料");
        ASSERT_TRUE(finishUnfinishedRestore(firm.session));
        EXPECT_EQ(state(), forward ? restored : before);
        EXPECT_EQ(firm.settings[setting::companyTitle], forward ? "" : "後來");
        EXPECT_FALSE(unfinishedRestore(firm.session.folder));
    }
    // Shows that the restore really passed through the hooks: ten events or more came before the
    // run that finished.
    EXPECT_GT(cuts, 10);
}

} // namespace
} // namespace qnvex::app
