/*
 * Supplies a control's default handling of focus and clicks, where a click is swallowed if the
 * form refuses the move.
 */
#include "framework/form/control.h"

#include "framework/form/form.h"

#include <QKeyEvent>

namespace qnvex {

void Control::takeFocus() {
    widget()->setFocus();
}

bool Control::mousePressed(QWidget&, const QMouseEvent&) {
    return !form.moveTo(*this);
}

bool isEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace qnvex
