/*
 * Starts the companion program: main hands run to the shared runProgram, and run builds the
 * environment, then the window on its session.
 */
#include "core/session/environment.h"
#include "core/session/program.h"
#include "mobile/start.h"
#include "mobile/window/companion_window.h"

#include <QApplication>

namespace qnvex::mobile {
namespace {

void run(const QDir& folder, Prompter& prompter) {
    Environment environment(folder, prompter, Environment::Program::companion);
    Session& session = environment.session();
    CompanionWindow window(session);
    window.QWidget::show();
    // Without a successful start the event loop is never entered, and run returns.
    if (startCompanion(session, window.forms()))
        QApplication::exec();
}

} // namespace
} // namespace qnvex::mobile

int main(int argc, char* argv[]) {
    return qnvex::runProgram(argc, argv, qnvex::mobile::run);
}
