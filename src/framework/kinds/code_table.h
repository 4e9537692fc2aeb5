#pragma once

#include "framework/kinds/entry_form.h"

namespace qnvex {

/// A small table edited whole in one grid.
struct CodeTable {
    QString caption;
    Source source;
    std::vector<Field> columns;
    /// Rows that leave it blank are dropped at the save. Left out, it is the first column, and that is a code that no
    /// two rows may share.
    std::optional<ColumnDef> required = {};
    /// Given each row that is kept, before the save; may refuse.
    Handler beforeSave = {};
    const char* printForm = nullptr;
    bool adjustable = false;

    std::unique_ptr<Form> make(FormContext context) const;
};

class CodeTableForm : public EntryForm {
public:
    /// A subclass passes `arranged = false`, and arranges gridItem() among items of its own.
    CodeTableForm(FormContext context, CodeTable declared, bool arranged = true);

protected:
    Item gridItem();
    void arrange(const Item& body) override;
    void opened() override { reload(); }
    /// Runs inside the saving transaction.
    virtual void write() { rows.writeBack(); }
    void reload();
    Values editedValues() override;

    const CodeTable table;
    Cursor rows;

private:
    ColumnDef required() const { return table.required.value_or(table.columns.front().column); }
    void save();
    void checkCodes();
};

} // namespace qnvex
