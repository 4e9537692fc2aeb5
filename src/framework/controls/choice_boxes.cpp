// The boxes that offer a fixed choice: check box, option group and drop-down list.

#include "framework/controls/field_box.h"
#include "framework/form/form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace qnvex {
namespace {

// Keeps a field's value in step with a list of options. The value lives in the form and is read
// afresh through value(); choices go back through store(), and the derived classes add only their
// widget and its own keys.
class ChoiceBox : public FieldBox {
public:
    // The options are read once, so a later change in their source does not reach an existing box.
    ChoiceBox(Form& form, const Field& field, QWidget* editor) : FieldBox(form, field, editor) {
        if (field.choices)
            options_ = field.choices(form.session);
    }

    // Passes no new choice, but still runs the field's leaving steps on the present value.
    bool leave() override { return store(std::nullopt); }

    /// Left, Right and the space bar walk through the options; a digit picks one.
    bool keyPressed(const QKeyEvent& event) override {
        const int count = int(options_.size()), key = event.key();
        // Also keeps the remainders below from dividing by zero.
        if (count == 0)
            return false;
        // Wraps round: of three options, index 2 leads to 0. With nothing chosen, -1 leads to 0,
        // the first.
        if (key == Qt::Key_Right || key == Qt::Key_Space)
            choose((chosen() + 1) % count);
        else if (key == Qt::Key_Left)
            choose((std::max(chosen(), 0) + count - 1) % count);
        else if (key >= Qt::Key_1 && key < Qt::Key_1 + std::min(count, 9))
            choose(key - Qt::Key_1);
        else
            return false;
        return true;
    }

protected:
    Value value() const { return fields::valueOf(field_, where()); }
    /// -1 when the value is none of the options.
    int chosen() const {
        const auto found = std::ranges::find(options_, value(), &Option::value);
        return found == options_.end() ? -1 : int(found - options_.begin());
    }
    // The index must lie within options_. When this box is current the focus is taken again, which
    // in an option group moves it to the button now chosen.
    void choose(int index) {
        store(options_[index].value);
        if (form.current() == this)
            takeFocus();
    }
    bool store(const std::optional<Value>& choice) {
        return fields::leave(
            field_, [this] { return where(); }, value(), [&] { return choice; });
    }

    Options options_;
};

class CheckBox : public ChoiceBox {
public:
    CheckBox(Form& form, const Field& field, QCheckBox* box) : ChoiceBox(form, field, box), box_(box) {
        box->setText(field.caption);
        // clicked comes from the user and not from setChecked(), so show() can set the tick
        // without storing it again.
        QObject::connect(box, &QCheckBox::clicked, box, [this](bool ticked) { store(ticked ? 1 : 0); });
    }

    // Replaces the base's keys altogether: arrows and digits are refused here.
    bool keyPressed(const QKeyEvent& event) override {
        if (event.key() == Qt::Key_Space)
            store(isTicked() ? 0 : 1);
        return event.key() == Qt::Key_Space;
    }
    void setCaption(const QString& caption) override {
        FieldBox::setCaption(caption);
        box_->setText(caption);
    }
    QString text() const override { return isTicked() ? "1" : "0"; }

private:
    bool isTicked() const { return fields::isTicked(value()); }
    void show(bool) override { box_->setChecked(isTicked()); }

    QCheckBox* box_;
};

class OptionGroup : public ChoiceBox {
public:
    OptionGroup(Form& form, const Field& field)
        : ChoiceBox(form, field, new QWidget(&form)), buttons_(new QButtonGroup(editor_)) {
        auto* grid = new QGridLayout(editor_);
        grid->setContentsMargins({});
        grid->setVerticalSpacing(2);
        // An exclusive group would not let its checked button be cleared, yet show() must clear
        // them all when the value is none of the options.
        buttons_->setExclusive(false);
        for (int i = 0; i < int(options_.size()); ++i) {
            auto* button = new QRadioButton(options_[i].caption);
            buttons_->addButton(button, i);
            // Filled line by line: with three options per line, index 4 goes to row 1, column 1.
            // optionsPerLine must not be zero.
            grid->addWidget(button, i / field.optionsPerLine, i % field.optionsPerLine);
        }
        QObject::connect(buttons_, &QButtonGroup::idClicked, editor_, [this](int index) { choose(index); });
    }

    // With no option chosen the first button takes the focus.
    void takeFocus() override { buttons_->button(std::max(chosen(), 0))->setFocus(Qt::TabFocusReason); }

private:
    void show(bool) override {
        const int index = chosen();
        for (QAbstractButton* button : buttons_->buttons())
            button->setChecked(buttons_->id(button) == index);
    }

    QButtonGroup* buttons_;
};

class DropDown : public ChoiceBox {
public:
    DropDown(Form& form, const Field& field, QComboBox* box) : ChoiceBox(form, field, box), box_(box) {
        // Items are added in the order of options_, so an index in the box is also an index there.
        for (const Option& option : options_)
            box->addItem(option.caption);
        box->setMaxVisibleItems(20);
        // activated is sent for a choice by the user only, so setCurrentIndex() in show() does not
        // store anything.
        QObject::connect(box, &QComboBox::activated, box, [this](int index) { choose(index); });
    }

    // F2 or Alt+Down opens the list. A bare Down goes to the base class, which refuses it.
    bool keyPressed(const QKeyEvent& event) override {
        if (event.key() != Qt::Key_F2 && (event.key() != Qt::Key_Down || event.modifiers() != Qt::AltModifier))
            return ChoiceBox::keyPressed(event);
        box_->showPopup();
        return true;
    }

private:
    // An index of -1 leaves the box without a selection.
    void show(bool) override { box_->setCurrentIndex(chosen()); }

    QComboBox* box_;
};

} // namespace

// Any style other than check and options becomes a drop-down list.
FieldBox& makeChoiceBox(Form& form, const Field& field) {
    switch (field.style) {
    case Field::Style::check:
        return form.addControl<CheckBox>(field, new QCheckBox(&form));
    case Field::Style::options:
        return form.addControl<OptionGroup>(field);
    default:
        return form.addControl<DropDown>(field, new QComboBox(&form));
    }
}

} // namespace qnvex
