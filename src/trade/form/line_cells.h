#pragma once

// The grid columns that documents share.

#include "trade/form/document_form.h"

namespace qnvex::trade {

/// The goods code, checked as the settings say: it may be a barcode, or start the creation of new goods.
/// F2 opens `seekgood`, and Shift+F2 the query `getgoods`.
Field goodsCell(DocumentForm& form, const QString& caption);
/// The same, for the simpler layouts: the code must be on file.
Field plainGoodsCell(DocumentForm& form, const QString& caption);
/// The goods' name and the line's remark. Shift+F2 opens the line-detail dialog.
Field goodsNameCell(DocumentForm& form, const QString& caption, const char* detailDialog);
Field unitCell();
/// The goods' unit, or the name of its main supplier where a site's script sets the form's `pshowgsupname`.
Field unitOrSupplierCell(DocumentForm& form);
/// Shift+F2 opens the calculator of that name, and leaving it renews the subtotal.
Field quantityCell(DocumentForm& form, const ColumnDef& like, const QString& caption, const char* calculator);
/// Quantity times price.
Field amountCell(DocumentForm& form, const QString& caption);

/// The lots of the line's goods that hold stock in `warehouse`, for the clerk to choose from while editing: the line
/// takes the chosen lot, and its dates where it has them, and keeps its quantity and price. Whether one was chosen.
bool chooseLot(DocumentForm& form, Row& line, const QString& warehouse);
/// The line's lot, shown where lots are kept. F2 chooses it among the lots of the warehouse that `warehouse` names
/// for the line.
Field lotCell(DocumentForm& form, const ColumnDef& lotno, std::function<QString(const Row& line)> warehouse);

/// The grid of the form's goods lines, which is closed during barcode entry.
Item lineGridOf(DocumentForm& form, GridSpec spec);

} // namespace qnvex::trade
