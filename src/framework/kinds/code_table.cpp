/*
 * Shows a whole table in one grid and writes it back in one transaction. Opening goes through
 * reload, which reads the rows and sets browse mode; the edit button reads them again, switches to
 * edit mode and notes their values as the starting point for later change checks. Saving drops
 * blank rows, runs the declared check, writes, looks for repeated codes and then reloads, which
 * ends the edit.
 */
#include "framework/kinds/code_table.h"

#include "core/settings/printing.h"
#include "framework/refusals.h"

namespace qnvex {

std::unique_ptr<Form> CodeTable::make(FormContext context) const {
    return std::make_unique<CodeTableForm>(std::move(context), *this);
}

CodeTableForm::CodeTableForm(FormContext context, CodeTable declared, bool arranged)
    : EntryForm(std::move(context), declared.caption), table(std::move(declared)),
      rows(store, [this] { return table.source.orderedQuery(session, required()); }) {
    if (arranged)
        CodeTableForm::arrange(gridItem());
}

Item CodeTableForm::gridItem() {
    std::vector<Field> columns = table.columns;
    if (!table.required)
        columns.front() = std::move(columns.front()).onChange([this](Entry& at) {
            // The address test skips the row being edited, which holds the new code already. Blank
            // codes pass, so several empty lines may stand at once.
            const Value& code = at.row.value(required().name);
            const auto isTwin = [&](const Row& row) { return &row != &at.row && row.value(required().name) == code; };
            if (!code.isBlank() && std::ranges::any_of(rows, isTwin))
                throw keyExists();
        });
    return grid(rows, {.columns = std::move(columns), .required = required(), .shownLines = 14});
}

void CodeTableForm::arrange(const Item& body) {
    const auto edit = [this] {
        rows.requery();
        setMode(Mode::edit);
        moveTo("xbrowse1");
        // Must follow the requery: it records the rows as they stand, and older ones would make
        // untouched data look changed.
        takeAsOpened();
    };
    Form::arrange(stack({
        toolbar({editButton(edit), saveButton([this] { save(); }), undoButton([this] { reload(); }),
                 printButton([this] { ask(table.printForm); }).shownIf(table.printForm != nullptr),
                 adjustButton().shownIf(table.adjustable && !settings[setting::hideAdjustButtons])},
                {closeButton()}),
        body,
    }));
}

EntryForm::Values CodeTableForm::editedValues() {
    Values values;
    for (const Row& row : rows)
        if (!row.value(required().name).isBlank())
            values.push_back(row.values());
    return values;
}

void CodeTableForm::reload() {
    rows.requery();
    setMode(Mode::browse);
    moveTo("xbrowse1");
}

void CodeTableForm::save() {
    rows.removeIf([this](const Row& row) { return row.value(required().name).isBlank(); });
    // A false result stops the save with the form still in edit mode and nothing written.
    for (Row& row : rows)
        if (Entry at{*this, session, row}; !table.beforeSave(at))
            return;
    try {
        Transaction transaction(store);
        write();
        // Comes before the commit, so that a repeated code throws past it.
        checkCodes();
        transaction.commit();
    } catch (const StoreError& failure) {
        throw Refusal(QString(refusals::recordNotSaved).arg(failure.message()), BoxKind::stop);
    }
    reload();
    prompter.inform("存檔完畢!");
}

/// Counted after writing, so that what another workstation has added meanwhile counts too.
void CodeTableForm::checkCodes() {
    if (table.required)
        return;
    const Field& code = table.columns.front();
    // The form's own row is in the store by now, so a count of 1 is normal and 2 means that
    // another row has the code.
    for (const Row& row : rows)
        if (const Value value = row.value(code.column.name);
            store.count(table.source.query(session).where(code.column == value)) > 1)
            throw Refusal(QString(code.caption).remove(u' ') + "重複: " + value.toText(), BoxKind::stop);
}

} // namespace qnvex
