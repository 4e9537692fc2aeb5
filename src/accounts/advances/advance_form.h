#pragma once

#include "framework/forms.h"
#include "trade/document/document.h"
#include "trade/document/kind.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// What one side's advance form shows and names beyond what every advance has.
struct AdvanceProfile {
    const trade::Ledger& ledger;
    /// Its caption, its table and number, and its search, browse window and print.
    RecordEditor editor;
    /// The number's picker, and the captions of the number, of the cash and cheque parts and of their total.
    const char* picker;
    QString numberCaption;
    QString cashCaption;
    QString chequeCaption;
    QString totalCaption;
    /// The partner's code, with the query dialog of its button when it has one, and its contact.
    Reference partner;
    Column<QString> contact;
    QString nameCaption;
    QString contactCaption;
    /// The order an advance may be paid against.
    Reference order;
    QString orderCaption;
    /// Customers' advances carry the salesperson and department, the slip they came from, the order's lines in the
    /// remark and the paying bank; a supplier's carries the cheque's payee, who is the supplier unless retyped.
    bool ofCustomers;
};

/// An advance of customers (預收款管理系統) or of suppliers (預付款管理系統): money paid before there is a slip to
/// settle, in cash and by a cheque, perhaps against an order. Opened with a partner, it starts a new advance for
/// that partner, in the currency and at the rate passed.
class AdvanceForm : public RecordForm {
public:
    AdvanceForm(FormContext context, const AdvanceProfile& profile);

private:
    template <class T>
    Column<T> own(const Column<T>& like) const {
        return ledger_.of(ledger_.advances, like);
    }

    Item body();
    Items partnerRow();
    Items orderRow();
    Item chequeFields();
    void takePartner();
    void takeCurrency();
    void total();
    bool previewNumber(Entry& at);
    bool checkCheque(Entry& at);
    void findPartner();
    void findOrder();
    void bringOrderLines();
    Command calendar(const ColumnDef& date);

    void opened() override;
    void onNew() override;
    void beforeEdit() override;
    bool storeRecord() override;
    bool eraseRecord() override;
    bool goesOn(Mode saved) override;

    const AdvanceProfile& profile_;
    const trade::Ledger& ledger_;
    const trade::DocumentKind kind_;
    const Numbering numbering_;
    /// The stored advance as the edit brought it in, which the save compares with what is stored by then.
    std::shared_ptr<const trade::Document> opened_;
};

} // namespace qnvex::accounts
