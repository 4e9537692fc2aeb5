#pragma once

#include "framework/forms.h"
#include "trade/document/kind.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// 預收款管理系統: what a customer pays before buying, in cash and by a cheque, perhaps against an order. Opened with
/// the facts of a sales slip, it starts a new advance for that slip's customer.
class AdvanceForm : public RecordForm {
public:
    explicit AdvanceForm(FormContext context);

private:
    Item body();
    Item chequeFields();
    void takeCustomer();
    void takeCurrency();
    void total();
    bool previewNumber(Entry& at);
    bool checkCheque(Entry& at);
    void findCustomer();
    void findOrder();
    void bringOrderLines();
    Command calendar(const ColumnDef& date);

    void opened() override;
    void onNew() override;
    void beforeEdit() override;
    bool storeRecord() override;
    bool eraseRecord() override;
    bool goesOn(Mode saved) override;

    const trade::Ledger& ledger_;
    const trade::DocumentKind kind_;
    const Numbering numbering_;
};

} // namespace qnvex::accounts
