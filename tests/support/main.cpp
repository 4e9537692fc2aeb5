/*
 * Runs the tests under one QApplication on Qt's offscreen platform, then drops what they made on
 * the server.
 */
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const QString screen = QFileInfo(argv[0]).absoluteDir().filePath("../../tests/support/screen.json");
    // Qt picks its platform while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    // The offscreen platform remarks on every window.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.startsWith("This plugin does not support") && !message.contains("XDG_RUNTIME_DIR"))
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    const QApplication application(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // Reached after failed tests too, whose result still becomes the exit code.
    qnvex::dropMadeOnServer();
    return failed;
}
