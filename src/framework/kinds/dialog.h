#pragma once

#include "framework/controls/button.h"
#include "framework/controls/field.h"
#include "framework/form/form.h"

namespace qnvex {

/// A form that gathers entries and ends with OK or Cancel. Enter walks through its fields to OK; F3 presses it.
class Dialog : public Form {
public:
    using Form::Form;

protected:
    void arrange(const Item& body) override;
    /// OK was pressed. By default it hands back the entries as one row; an override may refuse, or finish otherwise.
    virtual void accept();

    /// Further buttons, at the left of the OK row. Set them before arrange().
    Items extraButtons;
    /// Without it a dialog that its caller opened while browsing only shows, and only Cancel closes it.
    bool acceptsWhileBrowsing = true;
};

/// A dialog that needs no class of its own. Its entries start from the caller's `record`, where the names agree.
struct Prompt {
    QString caption;
    Item body;
    /// Runs at OK, with the entries as its row; may refuse.
    Handler accept = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Further fields of the caller's buffered row, open when the caller is editing. The caller's Save stores them and
/// its Undo drops them.
struct SubWindow {
    QString caption;
    Item body;

    std::unique_ptr<Form> make(FormContext context) const;
};

class SubWindowForm : public Form {
public:
    /// A subclass passes no body, and arranges its own.
    SubWindowForm(FormContext context, const QString& caption, const Item& body = {});

protected:
    void arrange(const Item& body) override;
    Row* record() override { return arguments.record; }
    void escape() override;
};

} // namespace qnvex
