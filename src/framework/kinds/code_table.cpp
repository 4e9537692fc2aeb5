#include "framework/kinds/code_table.h"

#include "core/settings/printing.h"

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
    return grid(rows, {.columns = table.columns, .required = required(), .shownLines = 14});
}

void CodeTableForm::arrange(const Item& body) {
    const auto edit = [this] {
        rows.requery();
        setMode(Mode::edit);
        moveTo("xbrowse1");
    };
    Form::arrange(stack({
        toolbar({editButton(edit), saveButton([this] { save(); }), undoButton([this] { reload(); }),
                 printButton([this] { ask(table.printForm); }).shownIf(table.printForm != nullptr),
                 adjustButton().shownIf(table.adjustable && !settings[setting::hideAdjustButtons])},
                {closeButton()}),
        body,
    }));
}

void CodeTableForm::reload() {
    rows.requery();
    setMode(Mode::browse);
    moveTo("xbrowse1");
}

void CodeTableForm::save() {
    rows.removeIf([this](const Row& row) { return row.value(required().name).isBlank(); });
    for (Row& row : rows)
        if (Entry at{*this, session, row}; !table.beforeSave(at))
            return;
    try {
        Transaction transaction(store);
        write();
        transaction.commit();
    } catch (const StoreError& failure) {
        throw Refusal("存檔不成功!請重存!\n" + failure.message(), BoxKind::stop);
    }
    reload();
    prompter.inform("存檔完畢!");
}

} // namespace qnvex
