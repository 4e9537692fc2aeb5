#pragma once

#include "framework/form/source.h"
#include "framework/grid/grid.h"
#include "framework/kinds/dialog.h"

namespace qnvex {

/// A list to choose one row from. It hands back the first column's value as the key, and the whole row.
///
/// With a source it is a seek picker: rows from the caller's key on, fetched by page. A view brings its own filter
/// and order; anything else is ordered by the first column. Without a source it lists the rows that the caller passes.
struct Picker {
    QString caption;
    Source source = {};
    std::vector<Field> columns;
    /// The column to hand back, where it is not the first.
    std::optional<ColumnDef> returns = {};
    /// Beside OK and Cancel.
    Items buttons = {};
    /// What the caller gets for the chosen row, where that is more than the row: a document's lines, say.
    std::function<Choice(Session&, Choice chosen)> answers = {};
    /// With a source and more than 0, it holds a page of so many rows at a time in place of all that were scrolled
    /// past, with 上一頁 and 下一頁 (Alt+U and Alt+N) above the list.
    int pageSize = 0;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Rows that the caller passes, or a source's for the caller's key, only to be looked at.
struct Listing {
    QString caption;
    Source source = {};
    std::vector<Field> columns;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// What a picker hands back for a row.
Choice choiceOf(const Row& row, const ColumnDef& key);

} // namespace qnvex
