/*
 * Makes the control for a field declaration and answers the form's questions about it: whether it
 * shows, whether the cursor may enter or stop there, and what a key or a mouse press does. Most
 * answers come from running the declaration's tests and rules on the Entry that `where` picks. The
 * box keeps its own Field, which scripts and `setCaption` may change later, so the members read
 * `field_` afresh each time. Subclasses supply the editor through `show` and `command`.
 */
#include "framework/controls/field_box.h"

#include "framework/controls/text_entry.h"
#include "framework/form/form.h"
#include "framework/popups/path_popups.h"
#include "platform/script/script.h"

#include <QLabel>
#include <QMouseEvent>

namespace qnvex {
namespace {

class CommandLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Must be set before the label can be clicked, since calling an empty std::function throws.
    std::function<void()> onDoubleClick;

private:
    void mouseDoubleClickEvent(QMouseEvent*) override { onDoubleClick(); }
};

} // namespace

FieldBox& FieldBox::make(Form& form, const Field& field) {
    // `form.hold` stands before the test of `firstValue`, so it is called for every field that is
    // not computed, even one without a first value. The value is set before the box is built.
    if (!field.computation && form.hold(field.column) && field.firstValue)
        form.set(field.column, field.firstValue(form.session));
    using enum Field::Style;
    // A combo counts as a text box here, as do memos and pictures.
    const bool isChoice = field.style == check || field.style == options || field.style == dropDown;
    return isChoice ? makeChoiceBox(form, field) : makeTextBox(form, field);
}

FieldBox::FieldBox(Form& form, Field field, QWidget* editor)
    : Control(form, field.name.isEmpty() ? field.column.name.toString() : field.name), field_(std::move(field)),
      editor_(editor) {
    editor_->setObjectName(name);
    if (field_.toolTip.isEmpty() && field_.reference && field_.reference->picker)
        field_.toolTip = "按滑鼠二下可瀏覽資料";
    editor_->setToolTip(field_.toolTip);
    if (!field_.caption.isEmpty() && field_.style != Field::Style::check)
        label_ = makeLabel(field_.caption);
}

QLabel* FieldBox::makeLabel(const QString& text) {
    auto* made = new CommandLabel(text, &form);
    made->setTextFormat(Qt::PlainText);
    made->onDoubleClick = [this] {
        // A label without a command does nothing and does not settle the form. With one, the
        // command runs only if settling succeeds.
        if (field_.labelClick.isSet() && form.settle())
            form.attempt(field_.labelClick, where());
    };
    return made;
}

Placed FieldBox::placed() const {
    const bool isMemo = field_.style == Field::Style::memo;
    // A picture puts its caption in front of its path itself.
    QLabel* caption = field_.style == Field::Style::picture ? nullptr : label_;
    return {editor_, caption, field_.isWide || isMemo, isMemo && field_.shownLines == 0};
}

Entry FieldBox::where() const {
    // A computed field borrows its column only for display, so it cannot be used to find the row.
    return field_.computation ? form.entry() : Entry{form, form.session, form.rowWith(field_.column.name)};
}

bool FieldBox::answersTo(const QString& wanted) const {
    return Control::answersTo(wanted) || wanted == field_.column.name.toString();
}

bool FieldBox::isShown() const {
    Entry at = where();
    // A forced setting wins over the field's own test, but the test still runs, as value_or
    // evaluates its argument first.
    return forcedShown.value_or(field_.shownTest(at));
}

bool FieldBox::canEnter() const {
    // Forcing works one way here: false closes the box, while true cannot open one that is hidden
    // or that the field's rules keep closed.
    return isShown() && forcedEnabled.value_or(true) && fields::isOpen(field_, where());
}

bool FieldBox::isStop(Stride stride) const {
    Entry at = where();
    return (stride == Stride::tab || !(field_.isSkipped || field_.skipTest(at))) && canEnter();
}

void FieldBox::enter() {
    discard();
    fields::enter(field_, where());
}

void FieldBox::refresh() {
    const bool shown = isShown();
    editor_->setVisible(shown);
    if (label_)
        label_->setVisible(shown);
    if (shown)
        show(canEnter());
}

bool FieldBox::keyPressed(const QKeyEvent& event) {
    const auto gesture = TextEntry::gestureOf(event);
    return gesture && command(*gesture);
}

bool FieldBox::mousePressed(QWidget&, const QMouseEvent& event) {
    const auto gesture = TextEntry::gestureOf(event);
    // The move is tried for every press, gesture or not. A plain press answers false if the cursor
    // got in and true if it was refused.
    const bool entered = form.moveTo(*this);
    // A box that cannot be entered still has its commands, such as a look at the record behind a name.
    if (!gesture || !(entered || (!canEnter() && form.settle())))
        return !entered;
    if (command(*gesture))
        return true;
    if (entered && gesture == fields::Gesture::rightClick)
        form.showEditMenu(event.globalPosition().toPoint());
    return !entered || gesture == fields::Gesture::rightClick;
}

void FieldBox::setCaption(const QString& caption) {
    field_.caption = caption;
    if (label_)
        label_->setText(caption);
}

QString FieldBox::text() const {
    const Entry at = where();
    return fields::display(field_, form, fields::valueOf(field_, at), &at.row);
}

int boxWidth(const QWidget& widget, int characters) {
    // With digits 8 pixels wide, 10 characters give 8 * 10 + 16 = 96.
    return widget.fontMetrics().horizontalAdvance(u'0') * characters + 16;
}

void FieldBox::offerTo(Script& script, const QString& path) {
    // A box's double click, and its list of phrases, may be switched by the site.
    const auto offerSwitch = [&](const char* property, std::function<void(bool)> set) {
        // Reading the property gives a default Value; only setting it has an effect.
        script.bindProperty(
            path + property, [] { return Value(); }, [set](const Value& on) { set(on.toBool()); });
    };
    // The setters refer to the box's own Field, so they may be called only while the box exists.
    Field& field = field_;
    offerSwitch(".penablephrase",
                [&field](bool on) { field.phraseGroup = on ? std::optional(QString()) : std::nullopt; });
    // This switch and the next write the same `doubleClick`: the last one set wins, and switching
    // either off also clears a command that the declaration gave.
    offerSwitch(".penablephoto", [&field](bool on) { field.doubleClick = on ? photoPopUp(field.column) : Handler(); });
    offerSwitch(".penableexcel",
                [&field](bool on) { field.doubleClick = on ? spreadsheetPopUp(field.column) : Handler(); });
}

} // namespace qnvex
