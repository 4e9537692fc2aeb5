#pragma once

#include "trade/form/document_form.h"
#include "trade/settlement/write_off.h"

namespace qnvex::accounts {

/// The two write-offs are one: what a customer paid the firm, or what the firm paid a supplier.
struct WriteOffProfile {
    bool payable;
};

/// What the two call the same things.
struct WriteOffWords {
    const char *caption, *search, *browse, *print, *history, *picker;
    const char *partnerName, *partnerQuery, *partnerTip;
    const char *payments, *cash, *advance;
    const char *slipPage, *returnPage;
    const char *slip, *slipPicker, *slipDate, *slipAmount, *unpaid;
    const char *owed, *owedTip, *amountsTip, *unpaidTip;
    const char *returnPicker, *returnedSlip, *returnOrder;
    const char *paymentNote, *account;
};

/// 銷貨應收沖帳 and 進貨應付沖帳: what one partner paid or was paid on one date, the slips that it settles, the
/// cheques that came with it and the returns that it offsets, on three pages. The customer's has more: groups, kinds
/// of slip, salespeople, further ways of paying and the profit block.
class WriteOffForm : public trade::DocumentForm {
public:
    WriteOffForm(FormContext context, WriteOffProfile chosen);

    void subtotal() override;
    void retax() override {}

protected:
    trade::Document draft() override;

private:
    // write_off_form.cpp: the header, the toolbar and the opening from a sales slip.
    Item headerFields();
    Item paymentFields();
    Item profitFields();
    Item partnerField();
    void takePartner();
    Column<QString> partner() const;
    void opened() override;
    void openFromSlip();
    void onNew() override;
    void onShown() override;
    void print() override;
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
    void followCheques();
    void followReturns();
    void takeReceived();
    void totalLines();
    void sumListed();
    void reprofit();
    trade::BringIn whatToBringIn();

    const trade::Ledger& ledger_;
    Cursor& cheques_;
    Cursor& returns_;
    const WriteOffProfile profile_;
    const WriteOffWords& words_;
    /// Handed over by the slip that opened the form, and preset into every new write-off of that opening.
    QString slipPartner_, slipNumber_, slipSalesperson_;
    /// The partner as the write-off was opened or last taken, so that only a change of partner takes its advance.
    QString partnerTaken_;
    /// Shown under the slips while a write-off is being entered.
    bool showsSums_ = false;
    Decimal listedTotal_, listedUnpaid_, partnerUnpaid_;
};

void registerWriteOffForm(FormRegistry& forms);
void registerWriteOffDialogs(FormRegistry& forms);
void registerWriteOffPrint(FormRegistry& forms);

} // namespace qnvex::accounts
