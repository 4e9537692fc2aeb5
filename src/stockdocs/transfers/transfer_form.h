#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 貨品調撥: goods move from the slip's warehouse to another, lot by lot. With 5:134 the slip is priced for a customer.
class TransferForm : public trade::DocumentForm {
public:
    explicit TransferForm(FormContext context);

private:
    // transfer_form.cpp: the header.
    Item headerFields();
    Items customerFields();
    void takeDestinationCustomer();
    void takeCustomer();
    void expandAddress();
    bool isPriced() const;

    // transfer_lines.cpp: the grid.
    Item lineColumns();
    Field goodsCell();
    Field quantityCell();
    trade::LineLot lineLot();
    void price(Row& line);
    void warnOfShortStock(const Row& line);
    void pickEarlierPrice(Row& line);

    // transfer_commands.cpp: the buttons.
    Item commands();
    Items sourceButtons();
    Items fillButtons();
    Item barcodeEntry();
    void copySale();
    void copyStockReceipt();
    void copyReceiving();
    void discountAll();
    void subtotal() override;
};

void registerTransferForm(FormRegistry& forms);
void registerTransferQueries(FormRegistry& forms);
void registerTransferPrints(FormRegistry& forms);

} // namespace qnvex::stockdocs
