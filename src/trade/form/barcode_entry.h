#pragma once

#include "trade/form/document_form.h"

namespace qnvex::trade {

/// Entering goods by scanning: a button that starts it, and the boxes that show while it is on.
struct BarcodeEntry {
    QString startCaption = "條碼";
    QString quantityCaption;
    QString correctCaption = "修改";
    QString endCaption = "取消";
    bool showsLot = false;
    /// The partner, who must be entered first, and what to say otherwise; the end of scanning goes back to it. Without
    /// a message it need not be entered.
    ColumnDef partner;
    QString withoutPartner;
    /// The line's quantity that the panel corrects.
    ColumnDef quantity = common::tradeqty;
    /// Adds a line for the scanned code, or raises one, and gives its index. A Refusal is shown and scanning goes on.
    std::function<int(const QString& code)> scan;
    /// What a line does once its quantity is typed over in the panel; nothing when not given.
    std::function<void(Row& line)> requantified;

    Placed place(Form& form) const;
};

/// One more piece of the goods `code` on the first of `lines` that has them, or on a new line that `filled` completes
/// after its goods code; gives that line's index. For a BarcodeEntry's `scan`.
int addScanned(Cursor& lines, const QString& code, const std::function<void(Row& added)>& filled);
/// The same for the goods whose barcode was scanned, `filled` reading their record; refused as
/// `refusals::noSuchBarcode` where no goods has that barcode.
int addScannedBarcode(Store& store, Cursor& lines, const QString& barcode,
                      const std::function<void(Row& added, const Row& goods)>& filled);

} // namespace qnvex::trade
