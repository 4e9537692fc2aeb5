#pragma once

// Lines counted or picked on a handheld terminal, read from the file that it writes. docs/terminal_import.md describes
// the file. Each stock document registers the dialog under its own name:
//
//     forms.add("chktranin", [] { return TerminalImport{"盤點機匯入", tritem::istno}; });

#include "trade/form/document_form.h"
#include "trade/form/fills.h"

namespace qnvex::stockdocs {

/// Rows of `goodno`, `tradeqty` and `lotno`, and of the document's line warehouse where the file names one. Rows of one
/// goods item, lot and warehouse are added together, in the order in which each first appears. A bad line refuses the
/// whole file and is named.
WorkTable parseTerminalFile(Store& store, const QString& text, const ColumnDef& warehouse);

/// Asks for the file and hands back its rows.
struct TerminalImport {
    QString caption;
    /// The line's column that the file's warehouse goes to.
    ColumnDef warehouse;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// 盤點機匯入: the file's rows become further lines of the document.
/// `complete` finishes each line after it has taken its goods' units; `stays` keeps the lines that were there.
Command terminalImportButton(trade::DocumentForm& form, const char* dialog, std::function<void(Row&)> complete = {},
                             bool (*stays)(const Row& line) = trade::hasGoodsAndQuantity);

} // namespace qnvex::stockdocs
