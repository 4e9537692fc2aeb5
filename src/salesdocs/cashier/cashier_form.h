#pragma once

// The till, `output3`: a sales slip typed through one box by function keys, paid in cash and finished at once.

#include "framework/forms.h"
#include "salesdocs/cashier/checkout.h"
#include "salesdocs/cashier/invoicing.h"
#include "salesdocs/cashier/sale.h"
#include "salesdocs/front_desk/ordering_windows.h"
#include "trade/form/document_form.h"

namespace qnvex::salesdocs::cashier {

class CashierForm : public trade::DocumentForm {
public:
    explicit CashierForm(FormContext context);

    Sale sale;
    /// The add-on window of the quantity promotions, as the touch screens ask it.
    touch::AskingWindows windows{*this};
    /// What Ctrl+X switches: whether the checkout prints.
    bool prints = true;

    /// Stores the sale; `drawInvoice` runs inside the save once the slip has its number. A failed save is shown, and
    /// the sale stays as it is, to be saved again. False when nothing was stored.
    bool saveSale(const InvoiceDraw& drawInvoice = {});
    /// After the sale was stored: prints the cashier's slip, as the print switch says, and opens the next sale.
    void closeSale(bool printsSlip);

protected:
    void opened() override;
    void onNew() override;
    void print() override;
    bool goesOn(Mode saved) override;

private:
    /// A function key of the till, and the words of its help.
    struct TillKey {
        QKeyCombination key;
        QString help;
        Handler action;
        Handler applies = {};
        bool aside = false; // a hint to the key before it, in brackets of its own
        /// The key as the help writes it, where its words are not the key's own name.
        QString written = {};
        /// A second key that does the same.
        std::optional<QKeyCombination> also = {};
    };
    std::vector<TillKey> functionKeys();

    Item headerBoxes();
    Item entryBox();
    Item linesGrid();
    Item figures();
    Item keyHelp(const std::vector<TillKey>& keys);
    Item smallButtons();
    void installKeys(const std::vector<TillKey>& keys);

    void toGrid();
    void enterTyped();
    void checkCash();
    void checkout();
    /// The invoice checkouts of settings 3:132 "1" and "2". Each is complete in itself: it checks the book, saves the
    /// sale through store() with the invoice's draw, prints, and opens the next sale.
    void invoiceCheckout(Settlement settlement);
    void takeBack(const trade::Document& sale);
    void openDrawer(trade::Drawer drawer);
    /// The receipt printer and the drawer as the form's switches set them.
    CounterDevices counterDevices();
    void backToEntry();
    void abandon();
    void switchTo(EntryMode mode);
    void pickCustomer();
    void pickFromCatalogue();
    void screenKeyboard();
    void adjustOwnScript();
    void chooseInvoiceBook();
    int serialPort();
};

void registerCashierForm(FormRegistry& forms);

} // namespace qnvex::salesdocs::cashier
