/*
 * Starts the program in one of two ways: a pending console request opens only the console on the
 * bare store, and otherwise the full environment is built, the user admitted and the main window
 * run until it exits. `runProgram` supplies the folder and the prompter to both.
 */
#include "app/start/start.h"
#include "app/window/main_window.h"
#include "core/session/environment.h"
#include "core/session/program.h"
#include "schema/creation.h"

#include <QApplication>

namespace qnvex::app {
namespace {

/// Without the linked systems, whose settings may be the very ones to mend, and without the store if that fails.
void runConsole(const QDir& folder, Prompter& prompter) {
    // Withdrawn first, so that a console that fails does not come up again at every start.
    withdrawConsoleRequest(folder);
    Settings settings(settingsPath(folder));
    // Declared before the store, so it is destroyed after it: the folder stays locked until the
    // store is closed.
    std::optional<FolderLock> lock;
    Store store = Store::inMemory();
    if (const QString path = storePath(dataFolder(folder)); QFile::exists(path)) {
        lock.emplace(dataFolder(folder).path());
        try {
            store = Store::open(path);
        } catch (const StoreError& failure) {
            prompter.stop(failure.message());
        }
    }
    Session session(folder, settings, store, prompter);
    session.folderLock = lock ? &*lock : nullptr;
    session.awaitsLogin = true;
    prompter.inEnglish = session.speaksEnglish();
    MainWindow(session).forms().ask("zrtool");
}

void run(const QDir& folder, Prompter& prompter) {
    // Has to be asked before the environment is built, after which the file may exist.
    const bool isFirstStart = !QFile::exists(storePath(dataFolder(folder)));
    Environment environment(folder, prompter);
    Session& session = environment.session();
    if (isFirstStart)
        storeDataVersion(session.settings);

    MainWindow window(session);
    window.showMaximized();
    if (!admit(session, window.forms()))
        return;
    window.openForBusiness([] { QApplication::exit(); });
    // The window is on the screen while the reminders and notices are gathered.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    greet(session, window.forms());
    QApplication::exec();
}

} // namespace
} // namespace qnvex::app

int main(int argc, char* argv[]) {
    using namespace qnvex;
    return runProgram(argc, argv, [](const QDir& folder, Prompter& prompter) {
        consoleRequested(folder) ? app::runConsole(folder, prompter) : app::run(folder, prompter);
    });
}
