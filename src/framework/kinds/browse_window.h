#pragma once

#include "framework/form/source.h"
#include "framework/kinds/dialog.h"

namespace qnvex {

/// Every record of a kind, with a choice of orders and a quick seek. It opens on the caller's key, and hands back the
/// first column of the chosen row.
struct BrowseWindow {
    struct Sort {
        QString caption;
        ColumnDef column;
    };

    QString caption;
    /// It must deliver the columns that are sorted by; others can be looked up.
    Source source;
    std::vector<Field> columns;
    /// Empty: by each stored column, under its own caption.
    std::vector<Sort> sorts = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

} // namespace qnvex
