/*
 * Checks that missingDisplay suggests xvfb-run when none of three environment variables is set,
 * and returns an empty text as soon as one of them is.
 */
#include "platform/devices/desktop.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace qnvex {
namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
TEST(Desktop, SaysThatADisplayIsMissingAndHowToGetOne) {
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<QByteArray> kept;
    for (const char* name : names)
        kept.push_back(qgetenv(name));
    // A null value marks a variable that was not set at all, which is unset again rather than left
    // empty.
    const auto restore = qScopeGuard([&] {
        for (size_t i = 0; i < kept.size(); ++i)
            kept[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], kept[i]);
    });
    for (const char* name : names)
        qunsetenv(name);
    EXPECT_TRUE(missingDisplay().contains("xvfb-run"));
    for (const char* name : names) {
        qputenv(name, name == QByteArray("QT_QPA_PLATFORM") ? "offscreen" : ":1");
        EXPECT_EQ(missingDisplay(), "") << name;
        qunsetenv(name);
    }
}
#endif

} // namespace
} // namespace qnvex
