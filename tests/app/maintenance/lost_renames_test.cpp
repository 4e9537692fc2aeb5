// A file that the program replaced and reported replaced is still the new one after a power cut.

#include "app/maintenance/backup/backup.h"
#include "core/session/activity_log.h"
#include "core/session/run_log.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "support/lost_renames.h"

namespace qnvex::app {
namespace {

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
        disk.cut();
    }

    void backUpSunday() {
        firm.prompter.expect("備份完成");
        backUpWeekday(firm.session, 7);
    }
    static int slipsIn(const QString& folder) {
        const QString below = storePath(dataFolder(folder));
        return int(Store::open(QFile::exists(below) ? below : storePath(folder)).count(from(outp::table)));
    }

    FirmOnDisk firm;
    LostRenames disk;
};

TEST_F(Replacing, KeepsTheSettingsThatWereSaved) {
    firm.settings.set(setting::companyTitle, "後來");
    firm.settings.save();
    disk.cut();
    EXPECT_EQ(Settings(settingsPath(firm.session.folder))[setting::companyTitle], "後來");
}

TEST_F(Replacing, KeepsTheNewWeekdayBackupAndNoOther) {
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
    EXPECT_EQ(firm.store.count(from(outp::table)), 1);
    const std::vector<Backup> backups = knownBackups(firm.session);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(slipsIn(kept.path()), 2);
}

TEST_F(Replacing, KeepsTheArchiveOfTheActivityLogThatItEmptied) {
    firm.settings.set(setting::activityLog, true);
    crtzrlog(firm.store);
    {
        Transaction transaction(firm.store);
        for (int row = 0; row < 10001; ++row)
            firm.store.insert(syszrlog::table, Row(syszrlog::table));
        transaction.commit();
    }
    archiveLog(firm.session);
    disk.cut();
    EXPECT_EQ(firm.store.count(from(syszrlog::table)), 0);
    const QStringList archives = QDir(firm.folder.filePath("upd")).entryList({"zrlog*.csv"});
    ASSERT_EQ(archives.size(), 1);
    QFile archive(firm.folder.filePath("upd/" + archives[0]));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(archive.readAll().count('\n'), 10002);
}

} // namespace
} // namespace qnvex::app
