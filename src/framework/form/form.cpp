/*
 * Carries a window from opening to closing and shows what goes wrong in its actions. start() runs
 * the site script, has the first data read and then places the cursor; finish() and cancel() end
 * the form, after which finished_ makes refreshes and filtered events do nothing. Actions run
 * through attempt(), which turns an exception into a box, refreshes the controls and takes the
 * cursor to the refused one. Values live in the record that a derived form supplies or in
 * entries_.
 */
#include "framework/form/form.h"

#include "core/look/hot_keys.h"
#include "core/look/style.h"
#include "core/settings/system.h"
#include "framework/form/registry.h"
#include "framework/form/site_script.h"
#include "framework/refusals.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace qnvex {
namespace {

/// Only some kinds of document give their totals decimals of their own.
Decimals systemDecimals(const Session& session) {
    Decimals decimals = session.decimals();
    decimals.amount = session.settings[setting::amountDecimals];
    return decimals;
}

} // namespace

// A form opened by another rounds as its caller does. The initialiser of decimals reads the
// members session and caller, so it must stay declared after them.
Form::Form(FormContext context, const QString& caption)
    : session(context.session), settings(session.settings), store(session.store), prompter(session.prompter),
      forms(context.forms), name(context.name), rights(context.rights), arguments(std::move(context.arguments)),
      caller(context.caller), decimals(caller ? caller->decimals : systemDecimals(session)) {
    session.renewToday();
    setObjectName(name);
    setWindowTitle(caption);
    setFocusPolicy(Qt::ClickFocus);
    keepsItsHotKeys(*this);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, swapRedAndBlue(QColor::fromRgb(settings[setting::formColour])));
    setPalette(colours);
    setAutoFillBackground(true);
}

Form::~Form() {
    // The widgets go first: their callbacks reach into the controls.
    current_ = nullptr;
    // Deleting widgets can set off events; with this set, refresh(), showFocus() and eventFilter()
    // return at once.
    finished_ = true;
    delete layout();
    // Direct children only: each deletes its own descendants, which a recursive list would then
    // delete a second time.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// A column in entries_ is taken from there even when the record has it too. Any other goes to the
// record if there is one, without a check that the record has it; hold() makes that check.
Row& Form::rowWith(const Name& column) {
    Row* shown = record();
    return shown && !entries_.has(column) ? *shown : entries_;
}

bool Form::hold(const ColumnDef& column) {
    if (!rowWith(column.name).has(column.name)) {
        auto columns = entries_.shape()->columns();
        columns.push_back(column);
        entries_ = Row(Shape::of(std::move(columns))).copyFrom(entries_);
    }
    return entries_.has(column.name);
}

Entry Form::entry() {
    Row* shown = record();
    return {*this, session, shown ? *shown : entries_};
}

Control* Form::control(const QString& wanted) const {
    const auto found = std::ranges::find_if(controls_, [&](const auto& control) { return control->answersTo(wanted); });
    return found == controls_.end() ? nullptr : found->get();
}

void Form::arrange(const Item& body) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(stack({body})(*this).body);

    installEventFilter(this);
    // Children that are windows of their own, such as popups, are passed over. Widgets created
    // later do not get the filter from this loop.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->window() == window())
            child->installEventFilter(this);
}

void Form::setMode(Mode mode) {
    mode_ = mode;
    current_ = nullptr;
    for (const auto& control : controls_)
        control->discard();
    refresh();
    showFocus();
}

bool Form::attempt(const Handler& action) {
    return attempt(action, entry());
}

bool Form::attempt(const Handler& action, Entry entry) {
    std::optional<Box> complaint;
    std::optional<RefusedBox> refused;
    bool done = false;
    try {
        done = action(entry);
    } catch (const Refusal& refusal) {
        complaint = Box{refusal.kind, refusal.message(), refusal.caption};
        // The box is copied, as the refusal is gone once this handler ends but the cursor is
        // placed after the refresh.
        if (refusal.box)
            complaint->text = namedOnScreen(*(refused = refusal.box), complaint->text);
    } catch (const ColumnOverflow& overflow) {
        complaint = Box{BoxKind::stop, complaintAbout(overflow)};
    } catch (const std::exception& failure) {
        complaint = Box{BoxKind::stop, QString::fromUtf8(failure.what())};
    }
    if (complaint) {
        prompter.progress({});
        if (!complaint->text.isEmpty())
            prompter.show(*complaint);
    }
    refresh();
    if (refused)
        placeCursor(*refused);
    return done;
}

/// The box of the header that shows the column, or the grid whose lines show it.
std::pair<Control*, Control*> Form::showing(const RefusedBox& box) const {
    // A refusal with a line is looked for only among the cells of grids, and one without only
    // among the controls' own columns, so a column shown in both places is found in the right one.
    for (const auto& control : controls_) {
        if (const ColumnDef* column = control->column(); !box.line && column && column->name.toString() == box.column)
            return {control.get(), nullptr};
        if (box.line)
            if (Control* cell = control->cellShowing(box.column))
                return {control.get(), cell};
    }
    return {};
}

QString Form::namedOnScreen(const RefusedBox& box, const QString& message) const {
    const auto [control, cell] = showing(box);
    const QString caption = cell ? cell->caption() : control ? control->caption() : QString();
    // A caption may be spaced out to its box's width, or end in a colon, which the message leaves out.
    const QString name = QString(caption).remove(u' ').remove(u':').remove(u'：');
    // With the naming "%1 is missing" and the caption "Q T Y:" the message becomes "QTY is
    // missing". Without a caption or a naming the refusal's own message stands.
    return name.isEmpty() || box.naming.isEmpty() ? message : box.naming.arg(name);
}

void Form::placeCursor(const RefusedBox& box) {
    // For a control that is already current moveTo() would only restore the focus, hence the
    // direct enter() in that case.
    const auto [control, cell] = showing(box);
    if (cell)
        control->goToLine(*box.line, box.column);
    else if (control && control == current_)
        enter(*control); // entered afresh, it is selected whole: what is typed next replaces what was refused
    else if (control)
        moveTo(*control);
}

/// A total that outgrows its column is met while a clerk types a line, so it is named as the screen names it.
QString Form::complaintAbout(const ColumnOverflow& overflow) const {
    const auto shows = [&](Control& control) {
        const ColumnDef* column = control.column();
        return column && column->table == overflow.column.table && column->name == overflow.column.name;
    };
    for (const auto& control : controls_) {
        if (shows(*control))
            return overflow.messageNaming(control->caption());
        for (Control* part : control->parts())
            if (shows(*part))
                return overflow.messageNaming(part->caption());
    }
    return overflow.message();
}

void Form::refresh() {
    if (finished_)
        return;
    // An Error ends the pass and is shown here, because attempt() calls refresh() outside its own
    // try block.
    try {
        followRecord();
        for (const auto& control : controls_)
            control->refresh();
    } catch (const Error& failure) {
        prompter.stop(failure.message());
    }
}

FormContext Form::childContext(const QString& formName, Arguments given) {
    const Rights own = forms.rightsOf(formName);
    // The right to prices can be lost on the way down but not regained: a child whose own function
    // has it goes without when this form does.
    const Rights inherited = seesPrices() ? own : own.without(Right::prices);
    return {session, forms, formName, inherited, std::move(given), this};
}

std::optional<Choice> Form::ask(const QString& formName, Arguments given) {
    FormContext context = childContext(formName, std::move(given));
    if (!context.rights.allows(Right::open))
        throw notPermitted();
    const auto dialog = forms.make(std::move(context));
    dialog->exec();
    return dialog->result();
}

bool Form::mayOpen(const QString& formName) const {
    return forms.rightsOf(formName).allows(Right::open);
}

std::optional<Choice> Form::askAfterStoring(const QString& formName, Arguments given) {
    if (!mayOpen(formName))
        return std::nullopt;
    return ask(formName, std::move(given));
}

bool Form::exec() {
    start();
    if (!finished_)
        forms.host().runModal(*this);
    return result_.has_value();
}

void Form::start() {
    if (std::exchange(started_, true))
        return;
    if (!startsBare) {
        runSiteScript(*this);
        log("進入處理", "Form1");
    }
    attempt([this] { opened(); });
    // opened() may have closed the form or placed the cursor itself. Otherwise typing starts only
    // in an editing form or one with an okbtn.
    if (finished_ || current_ || !(isEditing() || control("okbtn")))
        return;
    // A report's panel comes before its criteria, but typing starts in those.
    const auto firstField = std::ranges::find_if(controls_, [](const auto& control) {
        return control->isStop(Stride::enter) && !dynamic_cast<const Pressable*>(control.get());
    });
    firstField == controls_.end() ? step() : enter(**firstField);
}

void Form::finish(Choice choice) {
    // Stored before cancel(), whose onFinished may read result().
    result_ = std::move(choice);
    cancel();
}

void Form::cancel() {
    // Set before hide(), so that events it causes find the form finished, and a second call does
    // not run onFinished again.
    if (std::exchange(finished_, true))
        return;
    current_ = nullptr;
    hide();
    if (onFinished)
        onFinished();
}

void Form::closeEvent(QCloseEvent* event) {
    // escape() may be overridden to keep the form open; the window then refuses to close.
    if (!finished_)
        escape();
    event->setAccepted(finished_);
}

QString Form::scriptName() const {
    // A form named orders runs Scr_orders unless the switch holds a name; a blank one counts as
    // unset.
    const auto chosen = switches.find("pscrprg");
    return chosen == switches.end() || chosen->second.isBlank() ? "Scr_" + name : chosen->second.toText();
}

void Form::adjust() {
    if (!rights.allows(Right::adjust))
        throw Refusal(refusals::notLicensed, BoxKind::stop);
    ask("scr_stdadj");
}

void Form::log(const QString& number, const QString& command, const QString& phase, const QString& note) {
    session.insertlog({windowTitle(), number, command, phase, note});
}

} // namespace qnvex
