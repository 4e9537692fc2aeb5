#include "app/start/start.h"
#include "app/window/main_window.h"
#include "core/look/style.h"
#include "core/session/box_prompter.h"
#include "core/session/environment.h"
#include "schema/creation.h"

#include <QApplication>

namespace qnvex::app {
namespace {

/// Without the store, which the settings to be mended may be keeping from opening.
void runConsole(const QDir& folder, Prompter& prompter) {
    withdrawConsoleRequest(folder);
    Settings settings(settingsPath(folder));
    Store store = Store::inMemory();
    Session session(folder, settings, store, prompter);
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
    greet(session, window.forms());
    QApplication::exec();
}

} // namespace
} // namespace qnvex::app

int main(int argc, char* argv[]) {
    using namespace qnvex;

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
