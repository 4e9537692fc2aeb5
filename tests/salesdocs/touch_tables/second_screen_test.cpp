/*
 * Checks when startSecondScreen launches qkscreen2.exe and what it leaves in Scr2_data.DBF in the
 * firm's folder. The autoexit column of that file's first row tells whether the screen runs: 1
 * once started, -1 here for one that has stopped.
 */
#include "core/settings/system.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "salesdocs/touch_tables/second_screen.h"
#include "support/test_firm.h"

#include <QFile>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

TEST(SecondScreen, StartsOnceAndMarksItselfRunning) {
    TestFirm firm;
    QStringList started;
    // Records the path and reports success, so that no program is run.
    const Launcher launch = [&](const QString& program) {
        started << program;
        return true;
    };
    const QString file = firm.session.folder.filePath("Scr2_data.DBF");
    // Reads the file anew at each call, to see what the last start wrote.
    const auto autoexit = [&] { return dbf::read(file)[0][integerColumn("autoexit")]; };

    // Without its file, the file is made first.
    EXPECT_TRUE(startSecondScreen(firm.session, launch));
    EXPECT_THAT(started, testing::ElementsAre(firm.session.folder.filePath("qkscreen2.exe")));
    EXPECT_EQ(autoexit(), 1);
    // While it runs, nothing more starts.
    EXPECT_FALSE(startSecondScreen(firm.session, launch));
    EXPECT_EQ(started.size(), 1);

    // Once it has stopped, it starts again with its lines blank.
    WorkTable state = dbf::read(file);
    // The old text is put in so that a restart has something to blank.
    state[0].set(integerColumn("autoexit"), -1).set(textColumn("scr_line1", 100), "上一桌");
    dbf::write(file, state);
    EXPECT_TRUE(startSecondScreen(firm.session, launch));
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(dbf::read(file)[0][textColumn("scr_line1", 100)], "");
    EXPECT_EQ(autoexit(), 1);
}

TEST(SecondScreen, ComesWithATableWhereTheTillUsesIt) {
    TestFirm firm;
    EXPECT_FALSE(usesSecondScreen(firm.session));
    // A display port is all it takes for the till to use the second screen.
    firm.settings.set(setting::customerDisplayPort, 2);
    EXPECT_TRUE(usesSecondScreen(firm.session));
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
