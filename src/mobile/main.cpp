#include "core/session/environment.h"
#include "core/session/program.h"
#include "core/session/run_log.h"
#include "core/settings/modules.h"
#include "framework/login/login_form.h"
#include "mobile/window/companion_window.h"

#include <QApplication>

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
    return qnvex::runProgram(argc, argv, qnvex::mobile::run);
}
