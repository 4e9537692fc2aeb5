#include "core/session/program.h"

#include "core/look/hot_keys.h"
#include "core/look/style.h"
#include "core/session/box_prompter.h"
#include "platform/devices/desktop.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace qnvex {

int runProgram(int argc, char* argv[], const std::function<void(const QDir& folder, Prompter& prompter)>& work) {
    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fputs(qPrintable(missing + u'\n'), stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    applyHouseStyle();
    pressButtonsByHotKeys();
    BoxPrompter prompter;
    try {
        work(QDir::current(), prompter);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        prompter.progress({});
        if (*failure.what()) // empty when the person gave the start up
            prompter.stop(failure.what());
        return EXIT_FAILURE;
    }
}

void startAgain(Prompter& prompter, const QString& words) {
    // A box up now is the refusal of what the clerk was doing; the program goes when it has been read.
    const auto whenFree = [&prompter, words](const auto& self) -> void {
        if (QApplication::activeModalWidget()) {
            QTimer::singleShot(200, [self] { self(self); });
            return;
        }
        prompter.stop(words);
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                                QDir::currentPath());
        QCoreApplication::exit(EXIT_SUCCESS);
    };
    QTimer::singleShot(0, [whenFree] { whenFree(whenFree); });
}

} // namespace qnvex
