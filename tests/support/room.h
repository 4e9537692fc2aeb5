#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace qnvex {

/// Every caption that shows has its room: no visible label or button is narrower than it needs. The pop-up buttons
/// inside boxes are the boxes' own.
inline void expectCaptionsHaveRoom(const QWidget& form) {
    for (const QLabel* label : form.findChildren<QLabel*>())
        EXPECT_TRUE(!label->isVisible() || label->width() >= label->minimumSizeHint().width())
            << "cut off: " << qPrintable(label->text());
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>())
        EXPECT_TRUE(!button->isVisible() || qobject_cast<QLineEdit*>(button->parent()) ||
                    button->width() >= button->minimumSizeHint().width())
            << "cut off: "
            << qPrintable(button->text() + button->toolTip() + " " + QString::number(button->width()) + "<" +
                          QString::number(button->minimumSizeHint().width()));
}

} // namespace qnvex
