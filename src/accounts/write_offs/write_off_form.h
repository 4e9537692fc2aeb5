#pragma once

#include "trade/form/document_form.h"
#include "trade/settlement/write_off.h"

namespace qnvex::accounts {

/// 銷貨應收沖帳: what one customer paid on one date, the sales slips that it settles, the cheques that came with it
/// and the returns that it offsets, on three pages.
class WriteOffForm : public trade::DocumentForm {
public:
    explicit WriteOffForm(FormContext context);

    void subtotal() override;
    void retax() override {}

private:
    // write_off_form.cpp: the header, the toolbar and the opening from a sales slip.
    Item headerFields();
    Item paymentFields();
    Item profitFields();
    Item customerField();
    void takeCustomer();
    void opened() override;
    void openFromSlip();
    void onNew() override;
    void onShown() override;
    void print() override;
    trade::Document draft() override;
    bool storeRecord() override;
    void askCost();

    // write_off_pages.cpp: the three pages.
    Item pages();
    Item slipPage();
    Item chequePage();
    Item returnPage();
    Grid& slipGrid() { return lineGrid(); }
    void pickBank(Row& cheque);

    // write_off_fills.cpp: the bring-in, the allocation and the figures that follow the lines.
    void bringIn();
    void bringInOnEntry(Cursor& lines, bool slips);
    void allocate();
    void fillLine(Row& line);
    /// What the slips owed before this write-off: an edit counts back what its stored version took.
    std::function<Decimal(const QString&)> unpaidAsFound();
    void totalPayment();
    void takeReceived();
    void totalLines();
    void sumListed();
    void reprofit();
    trade::BringIn whatToBringIn();

    const trade::Ledger& ledger_;
    Cursor& cheques_;
    Cursor& returns_;
    /// Handed over by the sales slip that opened the form, and preset into every new write-off of that opening.
    QString slipCustomer_, slipNumber_, slipSalesperson_;
    /// The customer as the write-off was opened or last taken, so that only a change of customer takes its advance.
    QString customerTaken_;
    /// Shown under the slips while a write-off is being entered.
    bool showsSums_ = false;
    Decimal listedTotal_, listedUnpaid_, customerUnpaid_;
};

void registerWriteOffForm(FormRegistry& forms);
void registerWriteOffDialogs(FormRegistry& forms);
void registerWriteOffPrint(FormRegistry& forms);

} // namespace qnvex::accounts
