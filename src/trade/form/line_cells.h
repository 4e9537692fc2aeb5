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

/// Where a document's lines keep their lot, for its lot cell and its 代批號 alike.
struct LineLot {
    ColumnDef lotno;
    /// The warehouse among whose lots the line chooses. For a blank line, the one whose lots 代批號 offers: blank
    /// offers those of every warehouse.
    std::function<QString(const Row& line)> warehouse;
    /// A typed lot must be on file in that warehouse, as for goods that leave it or are counted in it.
    bool onFile = false;
    /// What the line does besides once it has taken a chosen lot.
    std::function<void(Row& line)> taken = {};
};

/// chooseLot in the line's own warehouse, and then what the line does besides.
bool chooseLot(DocumentForm& form, Row& line, const LineLot& lot);
/// 代批號 on a line that has its goods: that line takes the chosen lot, keeping its quantity and price. Whether the
/// current line had goods; on one without, the button brings in lots as further lines instead.
bool chooseLotOfCurrentLine(DocumentForm& form, const LineLot& lot);
/// Refuses a lot that the goods have no stock row for in the warehouse. A blank lot is left to the save.
void checkLotOnFile(Store& store, const QString& goods, const QString& lot, const QString& warehouse);

/// The line's lot, shown where lots are kept. Enter stops in it where there is a lot to choose: the line names one,
/// or several lots hold its goods in the warehouse; elsewhere a click or the arrows still reach it. A double-click or
/// F2 chooses it.
Field lotCell(DocumentForm& form, LineLot lot);
Field lotCell(DocumentForm& form, const ColumnDef& lotno, std::function<QString(const Row& line)> warehouse);

/// The grid of the form's goods lines, which is closed during barcode entry.
Item lineGridOf(DocumentForm& form, GridSpec spec);

} // namespace qnvex::trade
