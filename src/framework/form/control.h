#pragma once

#include "platform/store/column.h"

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace qnvex {

class Form;
class Script;

/// Tab visits everything that can be entered; Enter passes what a clerk seldom needs, such as buttons.
enum class Stride { tab, enter };

/// One thing on a form that a person works, or that a script or a test finds by name.
///
/// Qt cannot refuse to move the focus, and moves it for reasons that are no business of ours, such as a dialog opening.
/// So the form alone decides which control is current, and calls enter() and leave(); Qt's focus merely follows.
class Control {
public:
    Control(Form& form, QString name) : form(form), name(std::move(name)) {}
    Control(const Control&) = delete;
    virtual ~Control() = default;

    /// The outermost widget, without the caption.
    virtual QWidget* widget() const = 0;
    /// Gives Qt's focus to the right part of it.
    virtual void takeFocus();
    virtual bool answersTo(const QString& wanted) const { return wanted.compare(name, Qt::CaseInsensitive) == 0; }

    virtual bool canEnter() const { return false; }
    virtual bool isStop(Stride) const { return canEnter(); }
    virtual void enter() {}
    /// Stores what was typed and runs the rules for leaving. False keeps the cursor here.
    virtual bool leave() { return true; }
    /// Forgets what was typed and not stored.
    virtual void discard() {}
    /// Holds text that was typed and is not stored yet.
    virtual bool holdsTyping() const { return false; }
    /// Shows the current data and state.
    virtual void refresh() = 0;

    /// These return true when they have dealt with the event.
    virtual bool keyPressed(const QKeyEvent&) { return false; }
    virtual bool mousePressed(QWidget& target, const QMouseEvent& event);

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    /// What the control shows, as text.
    virtual QString text() const { return caption(); }
    /// The column that it shows, when it shows one.
    virtual const ColumnDef* column() const { return nullptr; }
    /// Controls within this one: the columns of a grid.
    virtual std::vector<Control*> parts() { return {}; }
    /// The part that shows the column on each of its lines, for a control of lines such as a grid.
    virtual Control* cellShowing(const QString& /*column*/) { return nullptr; }
    /// Makes current the cell of the column on that line, where the control has such a line.
    virtual void goToLine(int /*line*/, const QString& /*column*/) {}
    /// Offers to a site's script, at `path`, what this control lets a script change beyond its caption and state.
    virtual void offerTo(Script& /*script*/, const QString& /*path*/) {}

    Form& form;
    const QString name;
    /// A site script's word, which goes before the declaration's.
    std::optional<bool> forcedShown;
    std::optional<bool> forcedEnabled;
};

/// A control that a letter pressed with Alt presses, as a button. The form finds it by its letter and presses it
/// without knowing what it is.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual QChar hotKey() const = 0;
    /// A tool of the toolbar, which leaves its letter to the form's own buttons.
    virtual bool isTool() const = 0;
    virtual bool isAvailable() const = 0;
    virtual void press() = 0;
    virtual void pressRight() = 0;
};

/// Either Enter key.
bool isEnter(const QKeyEvent& event);

} // namespace qnvex
