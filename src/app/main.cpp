#include "app/start/start.h"
#include "app/window/main_window.h"
#include "core/look/style.h"
#include "core/session/box_prompter.h"
#include "core/session/environment.h"
#include "platform/devices/desktop.h"
#include "schema/creation.h"

#include <QApplication>

#include <cstdio>

namespace qnvex::app {
namespace {

/// Without the linked systems, whose settings may be the very ones to mend, and without the store if that fails.
void runConsole(const QDir& folder, Prompter& prompter) {
    withdrawConsoleRequest(folder);
    Settings settings(settingsPath(folder));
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
    prompter.inEnglish = session.speaksEnglish();
    MainWindow(session).forms().ask("zrtool");
}

void run(const QDir& folder, Prompter& prompter) {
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

    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fputs(qPrintable(missing + u'\n'), stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    applyHouseStyle();
    BoxPrompter prompter;
    try {
        const QDir folder = QDir::current();
        consoleRequested(folder) ? app::runConsole(folder, prompter) : app::run(folder, prompter);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        prompter.progress({});
        if (*failure.what()) // empty when the person gave the start up
            prompter.stop(failure.what());
        return EXIT_FAILURE;
    }
}
