#include "core/look/style.h"
#include "core/session/box_prompter.h"
#include "core/session/environment.h"
#include "core/session/run_log.h"
#include "core/settings/modules.h"
#include "framework/login/login_form.h"
#include "mobile/window/companion_window.h"
#include "platform/devices/desktop.h"

#include <QApplication>

#include <cstdio>

namespace qnvex::mobile {
namespace {

void run(const QDir& folder, Prompter& prompter) {
    Environment environment(folder, prompter, Environment::Program::companion);
    Session& session = environment.session();
    CompanionWindow window(session);
    window.QWidget::show();
    archiveLog(session);
    // A user who gave up never sees the tiles.
    if (!admitUser(session, window.forms(), "mgetpass", session.settings[setting::dataGroups]))
        return;
    window.forms().open(isSmallScreen(session.settings) ? "qnmmain2" : "qnmmain", Rights());
    QApplication::exec();
}

} // namespace
} // namespace qnvex::mobile

int main(int argc, char* argv[]) {
    using namespace qnvex;

    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fputs(qPrintable(missing + u'\n'), stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    applyHouseStyle();
    BoxPrompter prompter;
    try {
        mobile::run(QDir::current(), prompter);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        prompter.progress({});
        if (*failure.what())
            prompter.stop(failure.what());
        return EXIT_FAILURE;
    }
}
