#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace qnvex {

/// Works the next modal window as soon as it is up. A window that the steps leave open is closed.
inline void inNextDialog(std::function<void(QDialog&)> steps) {
    QTimer::singleShot(0, [steps = std::move(steps)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no window opened";
        steps(*dialog);
        if (dialog->isVisible())
            dialog->close();
    });
}

} // namespace qnvex
