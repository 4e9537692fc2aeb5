#include "framework/form/control.h"

#include "framework/form/form.h"

#include <QKeyEvent>

namespace qnvex {

void Control::takeFocus() {
    // Without it the style marks a button or a check box only after Qt itself has moved the focus with Tab.
    widget()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget()->setFocus();
}

bool Control::mousePressed(QWidget&, const QMouseEvent&) {
    return !form.moveTo(*this);
}

bool isEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace qnvex
