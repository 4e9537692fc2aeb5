#pragma once

#include "framework/controls/button.h"
#include "framework/controls/field.h"
#include "framework/form/form.h"
#include "framework/form/source.h"
#include "framework/grid/grid.h"

namespace qnvex {

/// What the record form and the code-table form share: they open browsing, and are left only by Save or Undo once
/// an edit has begun.
class EntryForm : public Form {
public:
    using Form::Form;

protected:
    /// Buttons that both toolbars have.
    static Command editButton(Handler action);
    static Command saveButton(Handler action);
    static Command undoButton(Handler action);
    static Command printButton(Handler action);
    Command adjustButton();
    Command closeButton();
    /// Calculator, calendar and help.
    std::vector<Command> deskTools();

    /// The record's number, for the activity log.
    virtual QString loggedNumber() { return "離開處理"; }
    /// Closes the form, unless something is being edited.
    void escape() override;
};

} // namespace qnvex
