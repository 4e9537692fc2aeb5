/*
 * Exercises the start of the companion from login to tiles, and the size and title of its window.
 * The fixture turns on user rights and the activity log, starts the program through the clerk and
 * counts log entries by event. Logins are typed as keys while the start is under way, so its
 * result is known only after the login form has closed. Both screen sizes are covered by setting
 * the size before each start.
 */
#include "core/session/activity_log.h"
#include "core/session/program.h"
#include "core/settings/companion.h"
#include "core/settings/system.h"
#include "mobile/forms.h"
#include "mobile/start.h"
#include "mobile/window/companion_window.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace qnvex::mobile {
namespace {

struct CompanionStart : testing::Test {
    CompanionStart() {
        firm.settings.set(setting::userRights, true);
        firm.settings.set(setting::activityLog, true);
    }

    Clerk& start() {
        // The result is stored when startCompanion returns; while the login is still open, the
        // flag keeps its earlier value.
        return clerk.run([this] { started = startCompanion(firm.session, clerk.forms()); });
    }
    qint64 logged(const char* event) {
        return firm.store.count(from(syszrlog::table).where(syszrlog::sysname == event));
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
    bool started = false;
};

TEST_F(CompanionStart, AWrongPasswordStaysOnTheLoginAndAUserWhoGivesUpSeesNoTiles) {
    // The message is announced before the keys that provoke it. After the refusal the cursor is
    // back in the user's box, ready for another try.
    start().photograph("mgetpass").expect("密碼不符").keys("SA{Enter}1234{Enter}{Enter}");
    EXPECT_EQ(clerk.formName(), "mgetpass");
    EXPECT_EQ(clerk.cursor(), "logno");
    clerk.keys("{Esc}");
    EXPECT_FALSE(started);
    EXPECT_FALSE(clerk.forms().isOpen("qnmmain"));
    // The entry is looked for after Esc, when the user has given up.
    EXPECT_EQ(logged("密碼錯EXIT"), 1);
}

TEST_F(CompanionStart, OpensTheTilesOfTheScreensSizeForAUserWhoLoggedIn) {
    for (const bool small : {false, true}) {
        firm.settings.set(setting::companionSmallScreen, small);
        start().keys("SA{Enter}8462{Enter}{Enter}");
        EXPECT_TRUE(started);
        // Esc leaves the tiles where they are, as it does the desktop's main screen.
        clerk.keys("{Esc}");
        ASSERT_TRUE(clerk.forms().isOpen(small ? "qnmmain2" : "qnmmain"));
        // Esc does not close the tiles, so they are cancelled directly, and the second round
        // starts with none open.
        clerk.forms().opened(small ? "qnmmain2" : "qnmmain")->cancel();
    }
    // One entry for each of the two rounds, small and large.
    EXPECT_EQ(logged("進入系統"), 2);
    EXPECT_EQ(logged("密碼錯EXIT"), 0);
}

TEST_F(CompanionStart, KeepsToTheDisplayAndShowsTheVersionThatTheDesktopShows) {
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool small : {false, true}) {
        firm.settings.set(setting::companionSmallScreen, small);
        // Built after the setting is changed, since the size follows from it.
        const CompanionWindow window(firm.session);
        EXPECT_TRUE(window.windowTitle().endsWith("軟體版本:V" + QString(programVersion)));
        EXPECT_TRUE(display.contains(window.geometry())) << window.width() << "x" << window.height();
        // 800 high is more than a display of 768 has: the screen takes what there is, and the small one its own.
        EXPECT_EQ(window.size(), small ? QSize(320, 480) : QSize(480, display.height()));
        // The size computed from the settings has to agree with the window's, including the height
        // cut down to the display.
        EXPECT_EQ(screenSize(firm.settings), window.size());

        start().keys("SA{Enter}8462{Enter}{Enter}");
        Form& tiles = *clerk.forms().opened(small ? "qnmmain2" : "qnmmain");
        const auto labels = tiles.findChildren<QLabel*>();
        // One label ending in the version is enough, whatever text precedes it.
        EXPECT_TRUE(std::ranges::any_of(
            labels, [](const QLabel* label) { return label->text().endsWith(" V" + QString(programVersion)); }));
        tiles.cancel();
    }
}

} // namespace
} // namespace qnvex::mobile
