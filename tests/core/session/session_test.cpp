/*
 * Exercises a session on a test firm: its activity log, its rights, its temporary files and the
 * comparison of settings with a snapshot. The tests switch the settings concerned, call the
 * session, and read the outcome back from the store, the folder or the messages expected of the
 * prompter.
 */
#include "core/session/activity_log.h"
#include "core/session/settings_comparison.h"
#include "core/settings/environment.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

class SessionTest : public testing::Test, protected TestFirm {
protected:
    QStringList logged(const Column<QString>& column) {
        QStringList texts;
        store.forEach(from(syszrlog::table), [&](const Row& row) { texts << row[column]; });
        return texts;
    }
};

TEST_F(SessionTest, LogsOnlyWhenSwitchedOn) {
    settings.setRaw(setting::activityLog, " ");
    session.insertlog({"銷貨單"});
    EXPECT_FALSE(store.hasTable(syszrlog::table.name));

    settings.set(setting::activityLog, true);
    // Button names match whatever their case or trailing blanks: SaveBtn and savebtn become 存檔 or
    // Save by the language set at that moment, while closebtn is logged as given.
    session.insertlog({"銷貨單", "S'1", "SaveBtn ", "START"});
    settings.set(setting::englishMessages, true);
    session.insertlog({"銷貨單", "S'1", "savebtn", "ABORT", "發票號碼重複"});
    session.insertlog({"銷貨單", "S'1", "closebtn"});
    EXPECT_EQ(logged(syszrlog::cmdname), (QStringList{"存檔", "Save", "closebtn"}));
    const QString day = session.today().toDigits() + "/";
    // The START entry notes the run's id; the ABORT note keeps five of its six characters after
    // the date.
    EXPECT_EQ(logged(syszrlog::transnote).first(2), (QStringList{day + session.runId, day + "發票號碼重"}));
}

TEST_F(SessionTest, TheLogSurvivesRollbacksInItsOrder) {
    settings.set(setting::activityLog, true);
    {
        // Neither outer nor inner is committed, so each rolls back when its block ends. The
        // entries logged inside must outlast that, with REVERT still after LOOP.
        Transaction outer(store);
        session.insertlog({.phase = "START"});
        {
            Transaction inner(store);
            session.insertlog({.phase = "LOOP"});
        }
        session.insertlog({.phase = "REVERT"});
    }
    Transaction transaction(store);
    session.insertlog({.phase = "COMMIT"});
    transaction.commit();
    EXPECT_EQ(logged(syszrlog::okmark), (QStringList{"START", "LOOP", "REVERT", "COMMIT"}));
}

TEST_F(SessionTest, RightsCountOnlyWhileTheyAreOnAndAFunctionWithoutARowHasNone) {
    session.user.cellRights[{4, 1}] = Rights("0");
    EXPECT_TRUE(session.rightsAt({4, 1}).allows(Right::open));
    settings.set(setting::userRights, true);
    EXPECT_FALSE(session.rightsAt({4, 1}).allows(Right::open));
    EXPECT_EQ(session.rightsAt({4, 2}).marks(), "0000000000");
    session.user.hasEveryRight = true;
    EXPECT_EQ(session.rightsAt({4, 1}).marks(), "1111111111");
}

TEST_F(SessionTest, ErasesOnlyTheFilesOfOneTemporaryName) {
    settings.set(setting::temporaryFolder, R"(work\temp\)");
    const QString mine = session.tempfile(), other = session.tempfile(), ledger = folder.filePath("work/temp/ledger");
    for (const QString& path : {mine + ".dbf", mine + ".fpt", other + ".dbf", ledger})
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    // Just the first name may match, losing both its files. A foreign name, a wildcard and an
    // empty name must delete nothing, or other work in the folder would go too.
    for (const QString& name : {mine, ledger, QString("*"), QString()})
        session.erasetemp(name);
    EXPECT_EQ(session.temporaryFolder().entryList(QDir::Files),
              (QStringList{QFileInfo(other).fileName() + ".dbf", "ledger"}));
}

TEST_F(SessionTest, ComparesTheSettingsWithTheirSnapshot) {
    EXPECT_TRUE(chksysMark(session, "COMP").contains(" 250:0/2,"));
    settings.set(setting::showSettingsComparison, true);
    chksysMark(session, "INIT");
    // A change in string a alone still counts as no difference.
    settings.setMark({'a', 5, 1}, "9");
    prompter.expect("參數無異動");
    chksysMark(session, "COMP");

    settings.setMark({'1', 12, 1}, "1");
    settings.set(setting::dealerLevelNames[0], "甲");
    // Position 501 lies one past the snapshot's 500, so the report gives both lengths and puts ^
    // for the character that was not there. 甲 covers positions 296 and 297 and is shown at the
    // first.
    settings.setMark({'4', 501, 1}, "0");
    prompter.expect("<參4>");
    EXPECT_EQ(chksysMark(session, "COMP"), "<參 >  12:0/1, 296: /甲, 297: /,<參4>原長:500新長:501, 501:^/0,");
}

} // namespace
} // namespace qnvex
