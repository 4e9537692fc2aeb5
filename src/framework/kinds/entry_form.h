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
    /// Asks first when the entry has changes, and leaves it as typed when the person keeps them.
    Command undoButton(Handler action);
    static Command printButton(Handler action);
    Command adjustButton();
    Command closeButton();
    /// Calculator, calendar and help.
    std::vector<Command> deskTools();

    /// The record's number, for the activity log.
    virtual QString loggedNumber() { return "離開處理"; }
    /// Closes the form, unless something is being edited.
    void escape() override;

    /// Every value of the rows that the entry edits, set after set, leaving out the blank lines that a save drops.
    using Values = std::vector<QList<Value>>;
    virtual Values editedValues() { return {}; }
    /// An edit has begun, with the form's own defaults filled in: whatever differs from this later is the person's.
    void takeAsOpened() { opened_ = editedValues(); }
    /// Whether anything was typed since, also into the box that has the cursor.
    bool hasChanges();
    /// True when nothing would be lost, or when the person agrees to lose it.
    bool mayDiscard();

private:
    Values opened_;
};

} // namespace qnvex
