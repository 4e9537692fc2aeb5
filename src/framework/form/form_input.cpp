// The cursor of a form, and the keys and clicks that move it.

#include "core/look/edit_menu.h"
#include "framework/form/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace qnvex {
namespace {

/// Turns to the pages that hold the widget.
void reveal(QWidget* widget) {
    // A tab book keeps its pages in an inner stack, so a page's parent is the stack and its
    // grandparent the book. The climb goes on to the top, so nested books are all turned.
    for (; widget->parentWidget(); widget = widget->parentWidget())
        if (auto* book = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()))
            if (qobject_cast<QStackedWidget*>(widget->parentWidget()))
                book->setCurrentWidget(widget);
}

QChar hotKeyOf(const QKeyEvent& event) {
    // The range takes in digits, and its letter codes are capitals: Alt+S gives S with or without
    // Shift, while Ctrl+Alt+S gives a null character.
    const bool isLetter = event.key() >= Qt::Key_0 && event.key() <= Qt::Key_Z;
    return (event.modifiers() & ~Qt::ShiftModifier) == Qt::AltModifier && isLetter ? QChar(event.key()) : QChar();
}

} // namespace

bool Form::moveTo(Control& target) {
    // A rule for leaving is running: the target is only noted, a later one replacing it, and the
    // true returned does not yet mean that the cursor has moved.
    if (leaving_) {
        redirected_ = &target;
        return true;
    }
    // canEnter() is asked first, so a target that is closed runs no rule for leaving. A
    // redirection, once followed, takes the place of this move.
    if (&target != current_ && target.canEnter() && settle() && !followRedirection())
        enter(target);
    showFocus();
    return current_ == &target;
}

bool Form::moveTo(const QString& wanted) {
    Control* target = control(wanted);
    return target && moveTo(*target);
}

void Form::step(int direction, Stride stride) {
    if (!settle() || followRedirection())
        return;
    const int count = int(controls_.size());
    const auto here = std::ranges::find(controls_, current_, &std::unique_ptr<Control>::get);
    // With nothing current, five controls are tried from 0 going forward, (-1 + 1 + 5) % 5, and
    // from 4 going back, (0 - 1 + 5) % 5. Otherwise the last distance returns to the current
    // control, so a sole stop is entered again.
    const int from = here != controls_.end() ? int(here - controls_.begin()) : direction > 0 ? -1 : 0;
    for (int distance = 1; distance <= count; ++distance)
        if (Control& next = *controls_[(from + direction * distance + count) % count]; next.isStop(stride))
            return enter(next);
}

bool Form::settle() {
    // A rule for leaving that itself settles or steps must not run leave() a second time.
    if (leaving_)
        return true;
    redirected_ = nullptr;
    const QScopedValueRollback guard(leaving_, true);
    const bool left = !current_ || current_->leave();
    showFocus();
    // A rule may have closed the form, and then the move or action that asked must not go on.
    return left && !finished_;
}

bool Form::followRedirection() {
    Control* target = std::exchange(redirected_, nullptr);
    // A target that cannot be entered is dropped, and the move first asked for goes ahead.
    // Otherwise it is entered without settling again, as the control before has been left already.
    if (!target || !target->canEnter())
        return false;
    enter(*target);
    return true;
}

void Form::enter(Control& target) {
    // The old control is refreshed once it is no longer current. No rule for leaving runs here;
    // moveTo() and step() settle before they call this.
    if (Control* previous = std::exchange(current_, &target))
        previous->refresh();
    showFocus();
    target.enter();
    showFocus();
}

void Form::showFocus() {
    if (finished_)
        return;
    if (!current_)
        return setFocus();
    // Without it the style marks a button, an option or a check box only after Qt itself has moved the focus with Tab.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    reveal(current_->widget());
    current_->takeFocus();
}

void Form::pageTurned(QWidget* page) {
    // showFocus() turns pages too; the cursor then belongs to the new page already, which ends the
    // round here.
    if (finished_ || !page || (current_ && page->isAncestorOf(current_->widget())))
        return;
    const auto first = std::ranges::find_if(controls_, [&](const auto& control) {
        return page->isAncestorOf(control->widget()) && control->isStop(Stride::enter);
    });
    if (first != controls_.end()) {
        moveTo(**first);
    } else if (settle()) {
        // The page has no stop, so the cursor rests nowhere. settle() has shown the old control's
        // page again, hence the second turn to this one.
        current_ = nullptr;
        reveal(page);
        showFocus();
    }
}

/// A page that has sheets of its own is leafed through first.
void Form::turnPage(int direction) {
    auto* book = findChild<QTabWidget*>();
    if (!book)
        return;
    auto* sheets = book->currentWidget()->findChild<QTabWidget*>();
    // Past the last sheet, or before the first, widget() gives null and the outer book turns
    // instead. That one wraps: of three pages, back from 0 is (0 - 1 + 3) % 3, page 2.
    if (sheets && sheets->widget(sheets->currentIndex() + direction))
        book = sheets;
    book->setCurrentIndex((book->currentIndex() + direction + book->count()) % book->count());
}

void Form::focusInEvent(QFocusEvent*) {
    if (current_)
        showFocus();
}

bool Form::focusNextPrevChild(bool) {
    // Tells Qt that Tab has been dealt with, so its own focus chain does not move the focus;
    // step() moves the cursor instead.
    return true;
}

Control* Form::controlAt(const QWidget* widget) const {
    const auto found = std::ranges::find_if(controls_, [&](const auto& control) {
        return control->widget() == widget || control->widget()->isAncestorOf(widget);
    });
    return found == controls_.end() ? nullptr : found->get();
}

bool Form::eventFilter(QObject* target, QEvent* event) {
    if (finished_)
        return false;
    auto& widget = *static_cast<QWidget*>(target);
    switch (event->type()) {
    case QEvent::ShortcutOverride: { // our hot keys go before the main menu's
        const auto& pressed = *static_cast<QKeyEvent*>(event);
        // Accepting makes Qt deliver the key as an ordinary KeyPress instead of firing a shortcut.
        // A command key is claimed here without asking its applies.
        if (pressedBy(hotKeyOf(pressed)) || std::ranges::any_of(commandKeys_, [&](const CommandKey& command) {
                return command.key == pressed.keyCombination();
            }))
            event->accept();
        return false;
    }
    case QEvent::KeyPress:
        return keyPressed(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        Control* clicked = qobject_cast<QScrollBar*>(target) ? nullptr : controlAt(&widget);
        return clicked && clicked->mousePressed(widget, *static_cast<QMouseEvent*>(event));
    }
    case QEvent::Wheel: { // would change a list that the cursor is not in
        const Control* under = controlAt(&widget);
        return under && under != current_ && widget.inherits("QComboBox");
    }
    case QEvent::ContextMenu: // controls have had their right-click already
        if (target == this)
            showEditMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return target == this || controlAt(&widget);
    default:
        return false;
    }
}

bool Form::keyPressed(const QKeyEvent& event) {
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    // Also when no button answers: the box would take the letter in place of its selected text.
    if (const QChar hotKey = hotKeyOf(event); !hotKey.isNull()) {
        if (Pressable* button = pressedBy(hotKey))
            shift ? button->pressRight() : button->press();
        return true;
    }
    if (commandKeyPressed(event))
        return true;
    // Offered before the form's own keys, so that a control can use the arrows or Enter itself.
    if (current_ && current_->keyPressed(event))
        return true;

    const int key = event.key();
    // A key set to okbtn or cancelbtn presses that button; other names take the cursor, as F6 does
    // to xbrowse1 by default.
    const auto focusKey = focusKeys_.find(key);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        step(shift || key == Qt::Key_Backtab ? -1 : 1, Stride::tab);
    else if (isEnter(event) || key == Qt::Key_Down || key == Qt::Key_Up)
        step(key == Qt::Key_Up ? -1 : 1);
    else if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && event.modifiers() == Qt::ControlModifier)
        turnPage(key == Qt::Key_PageUp ? -1 : 1);
    else if (key == Qt::Key_Escape)
        escape();
    else if ((key == Qt::Key_F3 || key == Qt::Key_F4) && event.modifiers() == Qt::NoModifier)
        pressButton(key == Qt::Key_F4 ? "abortbtn" : control("savebtn") ? "savebtn" : "okbtn");
    else if (focusKey != focusKeys_.end() && (focusKey->second == "okbtn" || focusKey->second == "cancelbtn"))
        pressButton(focusKey->second);
    else if (focusKey != focusKeys_.end())
        moveTo(focusKey->second);
    else
        return false;
    return true;
}

bool Form::commandKeyPressed(const QKeyEvent& event) {
    for (const CommandKey& command : commandKeys_) {
        if (command.key != event.keyCombination())
            continue;
        // Where several commands share a key, the first that applies acts. The key is used up even
        // when the action is refused.
        if (Entry at = entry(); !command.applies.isSet() || command.applies(at)) {
            attempt(command.action);
            return true;
        }
    }
    return false;
}

void Form::pressButton(const QString& wanted) {
    if (auto* button = dynamic_cast<Pressable*>(control(wanted)))
        button->press();
}

Pressable* Form::pressedBy(QChar key) const {
    if (key.isNull())
        return nullptr;
    // The form's own buttons go before the toolbar's, whose desk tools are always available.
    for (const bool onToolbar : {false, true})
        for (const auto& control : controls_)
            if (auto* button = dynamic_cast<Pressable*>(control.get()); button && button->hotKey() == key)
                if (button->isTool() == onToolbar && button->isAvailable())
                    return button;
    return nullptr;
}

void Form::showEditMenu(const QPoint& where) {
    QMenu* menu = editMenu(this, focusWidget(), {"剪  下", "複  製", "貼 上", "全 選"});
    if (!shortcuts_.empty())
        menu->addSeparator();
    // popup() returns at once, so each entry keeps its own copy of the action. It runs only when
    // the current control could store what was typed.
    for (const auto& [caption, action] : shortcuts_)
        menu->addAction(caption, [this, action] { settle() && attempt(action); });
    menu->popup(where);
}

} // namespace qnvex
