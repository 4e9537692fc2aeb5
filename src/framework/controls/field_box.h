#pragma once

#include "framework/controls/field_rules.h"
#include "framework/form/control.h"

namespace qnvex {

/// A field on a form: its caption and, in a subclass per style, its editor.
class FieldBox : public Control {
public:
    static FieldBox& make(Form& form, const Field& field);

    const Field& field() const { return field_; }
    Field& field() { return field_; }
    Placed placed() const;
    bool isShown() const;

    QWidget* widget() const override { return editor_; }
    bool answersTo(const QString& wanted) const override;
    bool canEnter() const override;
    bool isStop(Stride stride) const override;
    void enter() override;
    void refresh() override;
    bool keyPressed(const QKeyEvent& event) override;
    bool mousePressed(QWidget& target, const QMouseEvent& event) override;
    QString caption() const override { return field_.caption; }
    void setCaption(const QString& caption) override;
    void offerTo(Script& script, const QString& path) override;
    QString text() const override;
    const ColumnDef* column() const override { return field_.computation ? nullptr : &field_.column; }

protected:
    FieldBox(Form& form, Field field, QWidget* editor);

    Entry where() const;
    /// A label on which a double-click runs the field's command for it.
    QLabel* makeLabel(const QString& text);
    /// Shows the value, and whether it can be changed.
    virtual void show(bool open) = 0;
    /// False when the field has no command for the gesture.
    virtual bool command(fields::Gesture) { return false; }

    Field field_;
    QWidget* editor_;
    QLabel* label_ = nullptr;
};

// In text_boxes.cpp and choice_boxes.cpp.
FieldBox& makeTextBox(Form& form, const Field& field);
FieldBox& makeChoiceBox(Form& form, const Field& field);

/// The width of a box for that many Latin characters.
int boxWidth(const QWidget& widget, int characters);

} // namespace qnvex
