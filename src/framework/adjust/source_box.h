#pragma once

#include "framework/controls/text_entry.h"
#include "framework/form/control.h"

#include <QPlainTextEdit>

namespace qnvex {

/// The text of a script or a layout, with numbered lines. Enter, Tab and the arrows stay inside it.
class SourceBox : public Control {
public:
    SourceBox(Form& form, const QString& text, std::function<void()> onEdited);

    /// With what the input method was still composing.
    QString source();
    bool isModified() const;
    void goToLine(int line);

    QWidget* widget() const override;
    bool canEnter() const override { return true; }
    void refresh() override {}
    bool keyPressed(const QKeyEvent& event) override;
    bool mousePressed(QWidget& target, const QMouseEvent& event) override;
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    QString text() const override;

private:
    class Editor;

    Editor* editor_;
    Composition* composition_;
};

} // namespace qnvex
