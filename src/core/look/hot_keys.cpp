#include "core/look/hot_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace qnvex {
namespace {

constexpr char keepsHotKeys[] = "qnvexKeepsHotKeys";

/// Alt, or Alt and Shift, with a letter or digit.
bool isHotKey(const QKeyEvent& event) {
    const bool isLetter = event.key() >= Qt::Key_0 && event.key() <= Qt::Key_Z;
    return isLetter && (event.modifiers() & ~Qt::ShiftModifier) == Qt::AltModifier;
}

/// Within the window where the key was typed: a previewer or a dialog that a form opens is a window of its own.
bool keepsItsOwn(const QWidget* widget) {
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (widget->property(keepsHotKeys).toBool())
            return true;
    return false;
}

QAbstractButton* buttonOf(const QWidget& widget, Qt::Key key) {
    const QKeySequence wanted(Qt::ALT | key);
    for (QAbstractButton* button : widget.window()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->shortcut() == wanted)
            return button;
    return nullptr;
}

/// Qt presses a button by its letter only after showing it pressed for a tenth of a second, and a key typed meanwhile,
/// Enter above all, went to the window before it: the button is pressed at the key.
class HotKeys : public QObject {
    bool eventFilter(QObject* target, QEvent* event) override {
        const bool overriding = event->type() == QEvent::ShortcutOverride;
        if (!overriding && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!widget || !isHotKey(key) || keepsItsOwn(widget))
            return false;
        QAbstractButton* button = buttonOf(*widget, Qt::Key(key.key()));
        if (overriding) {
            // Without a button of its own the letter may still be a command of the window's, as in the previewer.
            if (button)
                event->accept();
            return button;
        }
        if (button)
            button->click();
        return true;
    }
};

} // namespace

void pressButtonsByHotKeys() {
    static HotKeys hotKeys;
    qApp->installEventFilter(&hotKeys);
}

void keepsItsHotKeys(QWidget& window) {
    window.setProperty(keepsHotKeys, true);
}

} // namespace qnvex
