#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 入庫: goods come into stock, each line into its own warehouse and lot at the cost that it carries. The goods' own
/// cost is only read, as a line's default.
class ReceiptForm : public trade::DocumentForm {
public:
    explicit ReceiptForm(FormContext context);

private:
    // receipt_form.cpp: the header.
    Item headerFields();
    bool showsCounterpart() const;
    /// A receipt has no totals.
    void subtotal() override {}
    void retax() override {}

    // receipt_lines.cpp: the grid.
    Item lineColumns();
    void openLotDetails(Entry& at);

    // receipt_commands.cpp: the buttons.
    Item commands();
    trade::LineLot lineLot();
    Item barcodeEntry();
    void copyIssue();
    void bringLines(const char* dialog);
    int scan(const QString& text);
};

/// What a receipt's save does, from this form or from another that writes receipts.
trade::DocumentKind stockReceipt();

/// The goods' cost, which a receipt line takes until one is typed; 0 for goods that are not on file.
Decimal goodsCost(Store& store, const QString& goods);

/// The lines of a material issue, live or carried forward, as receipt lines, in the way `getsmop` offers: 1 its issued
/// materials at the goods' cost, 2 its products at the goods' cost and without a warehouse, 3 its issued materials with
/// all that they carry, at the goods' cost where they carry none.
WorkTable issueLinesFor(Store& store, const QString& issue, int way);

void registerReceiptForm(FormRegistry& forms);
void registerReceiptDialogs(FormRegistry& forms);

} // namespace qnvex::stockdocs
