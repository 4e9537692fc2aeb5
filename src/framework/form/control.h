#pragma once

#include "platform/store/column.h"

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace qnvex {

class Form;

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

    Form& form;
    const QString name;
    /// A site script's word, which goes before the declaration's.
    std::optional<bool> forcedShown;
    std::optional<bool> forcedEnabled;
};

/// Either Enter key.
bool isEnter(const QKeyEvent& event);

} // namespace qnvex
