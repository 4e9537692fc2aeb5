/*
 * Drives forms from test code by running them on a second stack, so that a modal dialog can wait
 * there while the test goes on. Input and form-opening calls become a job that is handed over
 * through one slot; control returns when the job has ended or a dialog it opened is waiting. The
 * next job then runs inside that dialog's loop, above the suspended opener. Queries such as the
 * cursor or a cell's text read the top form directly from the test's own stack.
 */
#include "support/clerk.h"

#include "core/look/style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <ucontext.h>

namespace qnvex {

/// Hosts the forms on a second stack. Each job runs there until it ends or opens a dialog; a waiting dialog takes the
/// following jobs, just as its event loop would take the following events.
class Clerk::Desk : public FormHost {
public:
    Desk() : stack_(new char[stackSize]) {
        getcontext(&forms_);
        forms_.uc_stack = {.ss_sp = stack_.get(), .ss_size = stackSize};
        // makecontext passes int-sized arguments, so the pointer travels as two halves:
        // 0x7f1234567890 goes as 0x7f12 and 0x34567890. No uc_link is set, so this function must
        // not return; its predicate is therefore constantly false.
        const auto serveForever = +[](unsigned high, unsigned low) {
            reinterpret_cast<Desk*>(quintptr(high) << 32 | low)->serve([] { return false; });
        };
        const auto self = reinterpret_cast<quintptr>(this);
        makecontext(&forms_, reinterpret_cast<void (*)()>(serveForever), 2, unsigned(self >> 32), unsigned(self));
        // Runs the forms' side up to its first switch back, so that it is already waiting for a
        // job when run() is first called.
        swapcontext(&story_, &forms_);
    }

    void run(std::function<void()> job) {
        job_ = std::move(job);
        swapcontext(&story_, &forms_);
    }

    // Finished and deleted forms are dropped here rather than on closing, so a form listed twice
    // does no harm.
    Form* top() {
        std::erase_if(shown_, [](const auto& form) { return !form || form->isFinished(); });
        return shown_.empty() ? nullptr : shown_.back().data();
    }

    void raise(Form& form) override {
        shown_.emplace_back(&form);
        FormHost::raise(form);
    }

private:
    static constexpr size_t stackSize = 16 << 20;

    // Returns to the opener only once the form is finished; until then the opener's frames stay on
    // the second stack.
    void waitFor(Form& form) override {
        shown_.emplace_back(&form);
        serve([&] { return form.isFinished(); });
    }

    void serve(const std::function<bool()>& isOver) {
        while (!isOver()) {
            // Queued events are handled before the story gets its turn, so it sees their effects.
            QApplication::processEvents();
            swapcontext(&forms_, &story_);
            try {
                // The slot is emptied before the call because the job may open a dialog, whose
                // nested loop takes the next job from the same slot. The running function lives on
                // in this frame.
                std::exchange(job_, {})();
            } catch (const std::exception& failure) {
                // The exception must not leave this stack's entry function, so it becomes a test
                // failure and the loop goes on to the next job.
                ADD_FAILURE() << "escaped from the form: " << failure.what();
            }
        }
    }

    std::unique_ptr<char[]> stack_;
    ucontext_t story_{}, forms_{};
    std::function<void()> job_;
    std::vector<QPointer<Form>> shown_;
};

Clerk::Clerk(TestFirm& firm, const std::function<void(FormRegistry&)>& registerForms)
    : firm_(firm), desk_(std::make_unique<Desk>()), forms_(firm.session, *desk_) {
    [[maybe_unused]] static const bool styled = (applyHouseStyle(), true);
    registerFrameworkForms(forms_);
    registerForms(forms_);
}

// Freeing the stack would not unwind the frames of waiting dialogs, so the forms are closed first,
// topmost first. The loop ends only when cancelling has finished them all.
Clerk::~Clerk() {
    while (Form* open = desk_->top())
        run([open] { open->cancel(); });
}

Clerk& Clerk::run(const std::function<void()>& action) {
    desk_->run(action);
    return *this;
}

// Everything is captured by value, since a dialog can keep this job suspended long after the
// caller's arguments are gone.
Clerk& Clerk::open(const QString& name, Arguments arguments, const Rights& rights) {
    return run([=, this] { forms_.open(name, rights, arguments); });
}

// The assignment happens when the dialog closes, perhaps many calls later; until then the previous
// answer stands.
Clerk& Clerk::ask(const QString& name, Arguments arguments) {
    return run([=, this] { answer_ = forms_.ask(name, arguments); });
}

Clerk& Clerk::expect(const QString& text, Answer answer) {
    firm_.prompter.expect(text, answer);
    return *this;
}

namespace {

// An open popup takes the keys before the form does, and a window without a focus widget gets them
// itself.
QWidget* keyTarget(Form& form) {
    if (QWidget* popUp = QApplication::activePopupWidget())
        return popUp->focusWidget() ? popUp->focusWidget() : popUp;
    return form.focusWidget() ? form.focusWidget() : &form;
}

} // namespace

void Clerk::send(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    run([=, target = keyTarget(form())] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(target, key == Qt::Key_unknown ? static_cast<QEvent*>(&commit) : &press);
    });
}

// The target is sought anew for each key, so when one opens a dialog the rest of the text goes
// there. In "{Alt+A}E1" the name has 5 characters, i moves from 0 to 6, and the loop goes on at E.
Clerk& Clerk::keys(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'{') {
            const QString name = text.mid(i + 1, text.indexOf(u'}', i) - i - 1);
            const QKeyCombination keys = QKeySequence(name)[0];
            if (keys.key() == Qt::Key_unknown)
                throw std::logic_error("no key " + name.toStdString());
            // As on a real keyboard, a character comes with its key unless Ctrl is held.
            const bool types = keys.key() < 0x7f && !keys.keyboardModifiers().testFlag(Qt::ControlModifier);
            send(keys.key(), keys.keyboardModifiers(), types ? QString(QChar(keys.key()).toLower()) : QString());
            i += name.size() + 1;
        } else {
            // A plain "a" goes as Key_A with the text "a"; a character from 0x7f up has no key
            // here and is committed as from an input method.
            send(text[i].unicode() < 0x7f ? Qt::Key(text[i].toUpper().unicode()) : Qt::Key_unknown, {}, text[i]);
        }
    }
    return *this;
}

Clerk& Clerk::compose(const QString& text) {
    return run([text, target = keyTarget(form())] {
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(target, &composing);
    });
}

Clerk& Clerk::fill(const QString& control, const QString& text) {
    Form& top = form();
    auto* grid = dynamic_cast<Grid*>(top.current());
    const auto isColumn = [&](const Control* column) { return column->answersTo(control); };
    // Away from a grid, a name that is no control of the form is looked for among the grid's
    // columns.
    if (!grid && !top.control(control))
        grid = &Grid::of(top);
    bool reached = false;
    // A column of the grid that has the cursor wins over a form control of the same name.
    if (grid && std::ranges::any_of(grid->parts(), isColumn))
        run([&] { reached = grid->goTo(grid->lineIndex(), control); });
    else
        run([&, target = &find(control)] { reached = top.moveTo(*target); });
    if (!reached)
        throw std::runtime_error("cannot enter " + control.toStdString() + "; the cursor is at " +
                                 cursor().toStdString());
    // Selecting everything makes the typing replace the old content; empty text needs Del, as
    // typing nothing would leave it.
    send(Qt::Key_A, Qt::ControlModifier);
    keys(text.isEmpty() ? "{Del}" : text);
    // Enter would only add a new line in a multi-line editor, so Tab leaves it.
    return keys(top.focusWidget() && top.focusWidget()->inherits("QPlainTextEdit") ? "{Tab}" : "{Enter}");
}

void Clerk::clickAt(QWidget* widget, QPoint position, Qt::MouseButton button, bool twice) {
    if (!widget->isVisible())
        throw std::runtime_error("clicked something that is not on the screen");
    QWidget* child = widget->childAt(position);
    const QPointer<QWidget> target = child ? child : widget;
    const QPoint local = target->mapFrom(widget, position);
    const Form* clicked = &form();
    // Qt reports a double click as press, release and then a double-click event in place of the
    // second press.
    std::vector events{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    if (twice)
        events.push_back(QEvent::MouseButtonDblClick);
    for (const QEvent::Type type : events) {
        // An earlier event may have deleted the target or changed the top form; the remaining
        // events are then dropped.
        if (!target || desk_->top() != clicked)
            return;
        run([=] {
            QMouseEvent event(type, local, target->mapToGlobal(local), button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : button, {});
            QApplication::sendEvent(target, &event);
        });
    }
}

Clerk& Clerk::click(const QString& control, Qt::MouseButton button) {
    QWidget* widget = find(control).widget();
    clickAt(widget, {8, widget->height() / 2}, button, false);
    return *this;
}

Clerk& Clerk::doubleClick(const QString& control) {
    QWidget* widget = find(control).widget();
    clickAt(widget, {8, widget->height() / 2}, Qt::LeftButton, true);
    return *this;
}

Clerk& Clerk::clickCell(int line, const QString& column, Qt::MouseButton button, const QString& grid) {
    Grid& lines = Grid::of(form(), grid);
    clickAt(lines.widget(), lines.cellArea(line, column).center(), button, false);
    return *this;
}

Form& Clerk::form() const {
    if (Form* top = desk_->top())
        return *top;
    throw std::runtime_error("no form is open");
}

QString Clerk::formName() const {
    return desk_->top() ? form().name : QString();
}

Control& Clerk::find(const QString& control) const {
    if (Control* named = form().control(control))
        return *named;
    // An exact control name has already had precedence; here the first button caption or part that
    // matches, in the form's order, wins.
    for (const auto& candidate : form().controls()) {
        if (dynamic_cast<Button*>(candidate.get()) && candidate->caption() == control)
            return *candidate;
        for (Control* part : candidate->parts())
            if (part->answersTo(control))
                return *part;
    }
    throw std::runtime_error(formName().toStdString() + " has no control " + control.toStdString());
}

QString Clerk::cursor() const {
    const Control* current = form().current();
    if (const auto* grid = dynamic_cast<const Grid*>(current))
        return grid->currentColumn().name + "@" + QString::number(grid->lineIndex());
    // A control bound to a column is reported by the column's name, otherwise by its own.
    return !current ? QString() : current->column() ? current->column()->name.toString() : current->name;
}

QString Clerk::text(const QString& control) const {
    return find(control).text();
}

QString Clerk::cell(int line, const QString& column, const QString& grid) const {
    return Grid::of(form(), grid).cellText(line, column);
}

QStringList Clerk::column(const QString& column, const QString& grid) const {
    QStringList texts;
    for (int line = 0; line < Grid::of(form(), grid).size(); ++line)
        texts << cell(line, column, grid);
    return texts;
}

bool Clerk::sees(const QString& control) const {
    const Control& found = find(control);
    const auto* column = dynamic_cast<const GridColumn*>(&found);
    // isHidden() is true only for a widget hidden explicitly, so one whose parent is not showing
    // still counts as seen.
    return column ? column->isShown() : !found.widget()->isHidden();
}

bool Clerk::canUse(const QString& control) const {
    return find(control).canEnter();
}

Clerk& Clerk::photograph(const QString& name) {
    if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES"))
        run([&] {
            // The folder is created if needed, and without a given name the form's own is used.
            folder.mkpath(".") && form().grab().save(folder.filePath((name.isEmpty() ? formName() : name) + ".png"));
        });
    return *this;
}

} // namespace qnvex
