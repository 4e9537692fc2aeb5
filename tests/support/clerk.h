#pragma once

#include "framework/forms.h"
#include "support/test_firm.h"

namespace qnvex {

/// Works real forms with real key and mouse events, so that a test reads like instructions to a person:
///
///     Clerk clerk(firm, masterdata::registerForms);
///     clerk.open("ecost").keys("{Alt+A}E1{Enter}").fill("salesno", "S1");
///     clerk.expect("存檔完畢", Answer::no).keys("{F3}");
///
/// When a dialog opens, the story simply goes on in that dialog: the forms run on a stack of their own, which waits
/// while the story has its turn.
class Clerk {
public:
    Clerk(TestFirm& firm, const std::function<void(FormRegistry&)>& registerForms);
    ~Clerk();

    Clerk& open(const QString& name, Arguments arguments = {}, const Rights& rights = {});
    /// Opens a form as a dialog; answer() has its result once it has closed.
    Clerk& ask(const QString& name, Arguments arguments = {});
    /// Runs any code that may open a dialog.
    Clerk& run(const std::function<void()>& action);

    /// Types text; Chinese arrives as from an input method. Other keys go in braces: {Enter} {F2} {Ctrl+Del} {Alt+A}.
    Clerk& keys(const QString& text);
    /// Leaves text in mid-composition.
    Clerk& compose(const QString& text);
    /// Goes to a field, or to a cell of the grid's current line, replaces what it holds and presses Enter.
    Clerk& fill(const QString& control, const QString& text);
    /// Clicks a control by name; a button also by its caption.
    Clerk& click(const QString& control, Qt::MouseButton button = Qt::LeftButton);
    Clerk& doubleClick(const QString& control);
    Clerk& clickCell(int line, const QString& column, Qt::MouseButton button = Qt::LeftButton,
                     const QString& grid = "xbrowse1");
    /// The next box must hold this text, and is answered so.
    Clerk& expect(const QString& text, Answer answer = Answer::ok);

    /// The form on top, and its name; the name is empty when none is open.
    Form& form() const;
    QString formName() const;
    /// The name of the control that has the cursor; in a grid, "column@line" with lines counted from 0.
    QString cursor() const;
    QString text(const QString& control) const;
    QString cell(int line, const QString& column, const QString& grid = "xbrowse1") const;
    QStringList column(const QString& column, const QString& grid = "xbrowse1") const;
    bool sees(const QString& control) const;
    /// Whether a field can be entered, or a button pressed.
    bool canUse(const QString& control) const;
    const std::optional<Choice>& answer() const { return answer_; }
    FormRegistry& forms() { return forms_; }

    /// Saves the top form as <folder>/<name>.png when QNVEX_PICTURES names a folder.
    Clerk& photograph(const QString& name = {});

private:
    class Desk;

    Control& find(const QString& control) const;
    void send(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {});
    void clickAt(QWidget* widget, QPoint position, Qt::MouseButton button, bool twice);

    TestFirm& firm_;
    std::unique_ptr<Desk> desk_;
    FormRegistry forms_;
    std::optional<Choice> answer_;
};

} // namespace qnvex
