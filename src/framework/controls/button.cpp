/*
 * Turns button declarations into working buttons. A Command is filled in by chained setters,
 * place() makes a Button of it in the form, and the Button keeps its own copy, whose tests it asks
 * at each refresh and again at each press. Clicks, keys and right clicks all end in run(), which
 * checks that the button is available, settles the form if the command wants that, and passes the
 * handler to form.attempt(). The ready-made buttons, previewRows() and toolbar() are combinations
 * of the same parts.
 */
#include "framework/controls/button.h"

#include "framework/form/registry.h"
#include "framework/form/site_script.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace qnvex {

// The setters work on a temporary and move it along the chain, so a Command held in a variable
// needs std::move before one can be called.
Command Command::named(const QString& controlName) && {
    name = controlName;
    return std::move(*this);
}

Command Command::icon(Icon picture) && {
    glyph = picture;
    return std::move(*this);
}

Command Command::hotKey(char letter) && {
    key = QChar::fromLatin1(letter);
    return std::move(*this);
}

Command Command::tip(const QString& text) && {
    toolTip = text;
    return std::move(*this);
}

Command Command::onRightClick(Handler handler) && {
    rightClick = std::move(handler);
    return std::move(*this);
}

// Tests add up and all must hold: whileEditing() followed by enabledIf(test) asks for both.
Command Command::enabledIf(Handler test) && {
    enabledTests.push_back(std::move(test));
    return std::move(*this);
}

Command Command::whileEditing() && {
    return std::move(*this).enabledIf([](Entry& at) { return at.form.isEditing(); });
}

Command Command::whileBrowsing() && {
    return std::move(*this).enabledIf([](Entry& at) { return !at.form.isEditing(); });
}

Command Command::needsForm(const QString& formName) && {
    return std::move(*this).enabledIf([formName](Entry& at) { return at.form.forms.has(formName); });
}

// Unlike enabledIf(), a second call replaces the first test.
Command Command::shownIf(Handler test) && {
    shownTest = std::move(test);
    return std::move(*this);
}

Command Command::needs(Right needed) && {
    right = needed;
    return std::move(*this);
}

Command Command::alwaysGetsThrough() && {
    settlesFirst = false;
    return std::move(*this);
}

Command Command::asStop() && {
    isStop = true;
    return std::move(*this);
}

// Hands the form a copy, so the same declaration can be placed again.
Placed Command::place(Form& form) const {
    return {form.addControl<Button>(*this).widget()};
}

Command button(const QString& caption, Handler action) {
    return {caption, std::move(action)};
}

Command button(Icon picture, const QString& toolTip, Handler action) {
    return {.action = std::move(action), .glyph = picture, .toolTip = toolTip, .look = Command::Look::small};
}

Command tile(const QString& caption, Icon picture, Handler action) {
    return {.caption = caption, .action = std::move(action), .glyph = picture, .look = Command::Look::tile};
}

Command okButton(Handler action, const QString& caption) {
    return button(caption, std::move(action)).named("okbtn").icon(Icon::ok).asStop();
}

// Built on okButton(), so it keeps the name "okbtn" and remains a stop for Enter.
Command runButton(const QString& caption, Handler action) {
    return okButton(std::move(action), caption).hotKey('O').needs(Right::edit);
}

Command eraseButton(const QString& caption, Handler action) {
    return button(caption, std::move(action)).named("delbtn").hotKey('D').icon(Icon::remove).needs(Right::remove);
}

Command saveButton(Handler action) {
    return button("存檔", std::move(action)).named("savebtn").hotKey('S').icon(Icon::save);
}

Command closeButton(Handler action) {
    return button("離開", std::move(action)).named("closebtn").hotKey('C').icon(Icon::close);
}

Command leaveButton(Handler action) {
    return button("結束離開", std::move(action)).named("exitbtn").hotKey('H').icon(Icon::close).alwaysGetsThrough();
}

// The sub-window gets a pointer to the caller's row, not a row of its own.
Command subWindowButton(const QString& caption, const QString& formName) {
    return button(caption, [formName](Entry& at) { at.form.ask(formName, {.record = &at.row}); })
        .named(formName)
        .needsForm(formName);
}

// The name is trimmed for both uses: " calc " gives a control "calc" that runs "calc_click".
Command scriptButton(const QString& name, const QString& caption) {
    return button(caption, [program = name.trimmed() + "_click"](Entry& at) { runFormProgram(at.form, program); })
        .named(name.trimmed());
}

PreviewRows previewRows(PreviewedChange change) {
    // The right is tested here and not through needs(), so without it the button is disabled but
    // still visible. Only change.previewed is moved out at this point, as the other members are
    // still read below.
    const auto mayApply = [previewed = std::move(change.previewed), needs = change.needs](Entry& at) {
        return previewed(at) && at.form.rights.allows(needs);
    };
    return {
        .previewRow = beside({
            button("螢幕預視", std::move(change.preview)).named("previewbtn").hotKey('V').icon(Icon::preview),
            gap(),
        }),
        .applyRow = beside({
            button(change.applyCaption, std::move(change.apply))
                .named("okbtn")
                .hotKey('S')
                .icon(change.applyIcon)
                .enabledIf(mayApply),
            gap(),
            leaveButton([](Entry& at) { at.form.cancel(); }),
        }),
    };
}

Item toolbar(std::vector<Command> left, std::vector<Command> right) {
    return Item([left = std::move(left), right = std::move(right)](Form& form) {
        auto* bar = new QFrame(&form);
        bar->setFrameShape(QFrame::StyledPanel);
        bar->setBackgroundRole(QPalette::AlternateBase);
        bar->setAutoFillBackground(true);
        auto* line = new QHBoxLayout(bar);
        line->setContentsMargins(2, 2, 2, 2);
        line->setSpacing(0);
        for (const auto* group : {&left, &right}) {
            // The stretch is added even when the right group is empty, which keeps the left
            // buttons together at their end.
            if (group == &right)
                line->addStretch();
            // A copy, because the captured groups are const and the look has to be overwritten.
            for (Command command : *group) {
                command.look = Command::Look::tool;
                line->addWidget(command.place(form).body);
            }
        }
        return Placed{.body = bar, .widens = true};
    });
}

namespace {

// A small button matches neither inner branch and stays a plain QToolButton.
QAbstractButton* makeWidget(Form& form, Command::Look look) {
    if (look == Command::Look::push)
        return new QPushButton(&form);
    auto* tool = new QToolButton(&form);
    if (look == Command::Look::tool) {
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tool->setIconSize({20, 20});
        tool->setAutoRaise(true);
    } else if (look == Command::Look::tile) {
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tool->setIconSize({32, 32});
        tool->setMinimumSize(128, 76);
    }
    return tool;
}

} // namespace

// The base class is set up before command is moved into command_, so its name can still be read
// there. Without a name the caption serves, and without a caption the tool tip. button_ must be
// declared after command_, whose look it needs.
Button::Button(Form& form, Command command)
    : Control(form, !command.name.isEmpty()      ? command.name
                    : !command.caption.isEmpty() ? command.caption
                                                 : command.toolTip),
      command_(std::move(command)), button_(makeWidget(form, command_.look)) {
    // Takes the focus by Tab but not by a click, so clicking does not itself pull the focus out of
    // the field being filled in.
    button_->setFocusPolicy(Qt::TabFocus);
    button_->setIcon(icon(command_.glyph));
    button_->setToolTip(command_.toolTip);
    setCaption(command_.caption);
    QObject::connect(button_, &QAbstractButton::clicked, &form, [this] { press(); });
}

Button* Button::withHotKey(const Form& form, QChar key) {
    return dynamic_cast<Button*>(form.pressedBy(key));
}

// The right comes first: forcedShown can override the shown test, but cannot reveal a button whose
// right is lacking.
bool Button::isShown() const {
    Entry at = form.entry();
    return (!command_.right || form.rights.allows(*command_.right)) && forcedShown.value_or(command_.shownTest(at));
}

// forcedEnabled can only take away: false disables the button, while true still leaves every test
// to be passed.
bool Button::isEnabled() const {
    Entry at = form.entry();
    return forcedEnabled.value_or(true) &&
           std::ranges::all_of(command_.enabledTests, [&](const Handler& test) { return test(at); });
}

bool Button::isAvailable() const {
    return isShown() && isEnabled();
}

void Button::press() {
    run(command_.action);
}

void Button::pressRight() {
    if (command_.rightClick.isSet())
        run(command_.rightClick);
}

// Availability is tested before settling, so pressing a disabled or hidden button leaves the
// form's current entry alone. When settle() returns false the action is not run.
void Button::run(const Handler& action) {
    if (isAvailable() && (!command_.settlesFirst || form.settle()))
        form.attempt(action);
}

QWidget* Button::widget() const {
    return button_;
}

bool Button::isStop(Stride stride) const {
    return (command_.isStop || (stride == Stride::tab && command_.look != Command::Look::tool)) && isAvailable();
}

void Button::refresh() {
    button_->setVisible(isShown());
    button_->setEnabled(isEnabled());
    showCaption();
}

bool Button::keyPressed(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right)
        form.step(event.key() == Qt::Key_Left ? -1 : 1, Stride::tab);
    else if (isEnter(event) || event.key() == Qt::Key_Space)
        press();
    else
        return false;
    return true;
}

// A right press is dealt with here and answered with true; a left press returns false and acts
// through the clicked signal.
bool Button::mousePressed(QWidget&, const QMouseEvent& event) {
    if (event.button() == Qt::RightButton)
        pressRight();
    return event.button() == Qt::RightButton;
}

void Button::setCaption(const QString& caption) {
    command_.caption = caption;
    // Qt reads a single & as a mnemonic mark, so "R&D" is set as "R&&D" to be shown as "R&D".
    const QString shown = QString(caption).replace('&', "&&");
    const bool namesKey = !command_.key.isNull() && command_.look != Command::Look::small;
    button_->setText(namesKey ? shown + "(" + command_.key + ")" : shown);
}

/// A caption shows its key only while that key presses it: a desk tool of the toolbar gives its letter up to a button
/// of the form's own that takes it. Asked at each refresh, once the form is whole, since the buttons' tests may read
/// any part of it.
void Button::showCaption() {
    const QString shown = QString(command_.caption).replace('&', "&&");
    bool namesKey = !command_.key.isNull() && command_.look != Command::Look::small;
    // Compares keys only, whether or not the other button is available now.
    const auto sharesKey = [this](const auto& control) {
        const auto* other = dynamic_cast<const Button*>(control.get());
        return other && other != this && other->command_.key == command_.key;
    };
    if (namesKey && std::ranges::any_of(form.controls(), sharesKey)) {
        // withHotKey() is asked only when another button has the same key. If the key presses
        // another button, this caption drops the letter; if it presses none, the letter stays.
        const Button* pressed = withHotKey(form, command_.key);
        namesKey = !pressed || pressed == this;
    }
    const QString text = namesKey ? shown + "(" + command_.key + ")" : shown;
    // Runs at every refresh, so an unchanged text is not set again.
    if (button_->text() != text)
        button_->setText(text);
}

} // namespace qnvex
