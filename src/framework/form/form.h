#pragma once

#include "core/session/refusal.h"
#include "framework/form/context.h"
#include "framework/form/control.h"
#include "framework/form/item.h"

#include <QWidget>

namespace qnvex {

/// What every window of the program is: rights, an edit mode, controls found by name, and the cursor among them.
class Form : public QWidget {
public:
    Form(FormContext context, const QString& caption);
    ~Form() override;

    Session& session;
    Settings& settings;
    Store& store;
    Prompter& prompter;
    FormRegistry& forms;
    const QString name;
    const Rights rights;
    const Arguments arguments;
    Form* const caller;
    /// The settings are read once, so that a change of them never changes the rounding of a form that is open. A form
    /// whose record has decimals of its own keeps them here in followRecord().
    Decimals decimals;

    Mode mode() const { return mode_; }
    bool isEditing() const { return mode_ != Mode::browse; }
    bool seesPrices() const { return rights.allows(Right::prices); }

    // Values. A column belongs to the form's record when that has it, and otherwise to the form's own entries.
    // Assigning fires no event; the screen follows when the running action ends.

    template <class T>
    T get(const Column<T>& column) {
        return rowWith(column.name)[column];
    }
    void set(const ColumnDef& column, const Value& value) { rowWith(column.name).set(column, value); }
    Row& rowWith(const Name& column);
    const Row& entries() const { return entries_; }
    /// Makes sure that the form holds this column, and says whether it is one of its own entries.
    bool hold(const ColumnDef& column);
    /// The event for a handler that concerns the whole form.
    Entry entry();

    /// The form's `p…` properties, which a site script may set: `switches["pfuzzyseek"] = false`.
    std::map<QString, Value> switches;
    /// Set once a reading of the form's criteria has asked whether 參考歷史 is ticked: a form that shows the box and
    /// runs without asking reads the live tables alone.
    std::shared_ptr<bool> historyAsked = std::make_shared<bool>(false);

    // Controls and the cursor.

    template <class C, class... A>
    C& addControl(A&&... parameters) {
        auto* control = new C(*this, std::forward<A>(parameters)...);
        controls_.emplace_back(control);
        return *control;
    }
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    /// By its own name or that of its column; null when there is none.
    Control* control(const QString& wanted) const;
    /// The first control that the letter presses now: the form's own buttons before the toolbar's tools.
    Pressable* pressedBy(QChar key) const;
    Control* current() const { return current_; }

    /// Leaves the current control and enters `target`; false when either refuses. Called from a rule for leaving, it
    /// says where the cursor goes afterwards.
    bool moveTo(Control& target);
    bool moveTo(const QString& wanted);
    bool moveTo(const ColumnDef& column) { return moveTo(column.name.toString()); }
    /// To the next stop, or with -1 to the one before.
    void step(int direction = 1, Stride stride = Stride::enter);
    /// Has the current control store and check what was typed, as every button does before it acts.
    bool settle();
    /// After settle(): goes where a rule for leaving has sent the cursor. False when none has.
    bool followRedirection();
    /// Where F5 to F12 lead.
    void setFocusKey(Qt::Key key, const QString& wanted) { focusKeys_[key] = wanted; }
    /// A key that acts before the control under the cursor sees it, as the function keys of a till do, whatever box
    /// has the cursor. `applies`, where given, says whether it acts now; otherwise the key goes on as usual.
    void onKey(QKeyCombination key, Handler action, Handler applies = {}) {
        commandKeys_.push_back({key, std::move(action), std::move(applies)});
    }
    void pageTurned(QWidget* page);

    /// Runs an action. Whatever it throws is shown in a box, and the screen is brought up to date either way.
    bool attempt(const Handler& action);
    bool attempt(const Handler& action, Entry entry);
    void refresh();

    // Other forms. They get the rights of their own function, every right when they are not on the menu, but the one to
    // prices and adjusting only if this form has it too.

    /// Opens a form by name and waits for it. Nothing when it was cancelled. Refused when the user may not open it.
    std::optional<Choice> ask(const QString& formName, Arguments given = {});
    /// Opens the form that work already stored leads on to, as the slip that a checkout has made, where the user may
    /// open it, and nothing where the user may not. The work was this form's to do by its own right; a refusal once it
    /// is stored would read as if nothing had been, and the clerk would do it again.
    std::optional<Choice> askAfterStoring(const QString& formName, Arguments given = {});
    bool mayOpen(const QString& formName) const;
    /// For a dialog with arguments and a result of its own types: `BatchDialog dialog(childContext("outptaxt"))`.
    FormContext childContext(const QString& formName, Arguments given = {});
    /// Shows this form as a dialog and waits. True when it ended with finish() rather than cancel().
    bool exec();

    /// Runs the site script, logs the entry and shows the first data. The registry and exec() call it.
    void start();
    void finish(Choice choice = {});
    void cancel();
    bool isFinished() const { return finished_; }
    const std::optional<Choice>& result() const { return result_; }
    /// Tells whoever shows the form that it has ended.
    std::function<void()> onFinished;

    /// Opens the adjust window for this form.
    virtual void adjust();
    /// The site script's name without its extension.
    QString scriptName() const;
    void log(const QString& number, const QString& command, const QString& phase = {}, const QString& note = {});

    /// An entry of the form's right-click menu.
    void addShortcut(const QString& caption, Handler action) { shortcuts_.emplace_back(caption, std::move(action)); }
    void showEditMenu(const QPoint& where);

protected:
    /// Puts the controls on the form. Each kind of form adds its bars around the body.
    virtual void arrange(const Item& body);
    /// The record that the fields show; none for a form that only gathers entries.
    virtual Row* record() { return nullptr; }
    /// Reads the first data, after the site script has run.
    virtual void opened() {}
    /// Before the screen is brought up to date: what the form shows may depend on the record that it shows.
    virtual void followRecord() {}
    /// Esc, and the window's close box.
    virtual void escape() { cancel(); }

    /// Drops what was typed and not stored, and leaves the cursor nowhere. No rule runs, so Undo always gets through.
    void setMode(Mode mode);

    /// For a login: no site script may reach into it, and nobody is there yet to be logged.
    bool startsBare = false;

public:
    /// Shown as a window of its own that keeps the keys until it closes, without minimise and maximise buttons, as a
    /// site may ask of a counter's form.
    bool standsAlone = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void enter(Control& target);
    void showFocus();
    Control* controlAt(const QWidget* widget) const;
    QString complaintAbout(const ColumnOverflow& overflow) const;
    /// A refusal that names a box calls it by the screen's caption, and takes the cursor there.
    std::pair<Control*, Control*> showing(const RefusedBox& box) const;
    QString namedOnScreen(const RefusedBox& box, const QString& message) const;
    void placeCursor(const RefusedBox& box);
    bool keyPressed(const QKeyEvent& event);
    void pressButton(const QString& wanted);
    void turnPage(int direction);

    Mode mode_ = Mode::edit;
    Row entries_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<int, QString> focusKeys_{{Qt::Key_F5, "fgetkey1"}, {Qt::Key_F6, "xbrowse1"}, {Qt::Key_F7, "getkey1"}};
    std::vector<std::pair<QString, Handler>> shortcuts_;
    struct CommandKey {
        QKeyCombination key;
        Handler action, applies;
    };
    std::vector<CommandKey> commandKeys_;
    bool commandKeyPressed(const QKeyEvent& event);
    Control* current_ = nullptr;
    Control* redirected_ = nullptr;
    bool leaving_ = false;
    bool started_ = false;
    bool finished_ = false;
    std::optional<Choice> result_;
};

} // namespace qnvex
