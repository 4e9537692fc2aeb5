#pragma once

#include "trade/form/document_form.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {

/// The three return forms are one: the full layout, the one that counts packages, and the one priced from the list
/// price. All three keep the same returns and may change what the others saved.
struct ReturnProfile {
    enum class Layout { full, packages, listPrice } layout;

    bool isFull() const { return layout == Layout::full; }
    bool inPackages() const { return layout == Layout::packages; }
    bool atListPrice() const { return layout == Layout::listPrice; }
};

class ReturnForm : public trade::DocumentForm {
public:
    ReturnForm(FormContext context, ReturnProfile chosen);

    void retax() override;

private:
    // return_form.cpp: the header and the toolbar.
    Item headerFields();
    Item furtherFields();
    void opened() override;
    void onNew() override;
    void beforeEdit() override;
    void onShown() override;
    void onSaved(const trade::Document& saved) override;
    void print() override;
    void takeCustomerDefaults();
    void openFromSlip();

    // return_lines.cpp: the grid and the prices of its lines.
    Item lineColumns();
    std::vector<Field> fullColumns();
    std::vector<Field> packageColumns();
    void takeGoodsDefaults(Row& line, const trade::PriceOptions& options);
    void fillListPrice(Row& line);
    bool takeSlipPrice(Row& line);
    Decimal costOf(const Row& goodsRecord);

    // return_sources.cpp: lines from a sales slip and the fills.
    Item commands();
    void copySlip();

    const ReturnProfile profile_;
    /// Handed over by the sales slip that opened the form, and preset into every new return of that opening.
    QString slipCustomer_, slipNumber_, slipSalesperson_;
    /// Of the last new return that was saved, for a site that keeps the customer.
    QString lastCustomer_;
};

/// Of a return: the write-off that offsets it stops every change, and a return line copied from a deduction of the
/// slip moves no stock.
trade::DocumentKind salesReturn(ReturnProfile profile);
/// Refuses to change a return that a receipt has written off.
void checkChangeable(Session& session, const Row& header);
/// The lines of a sales slip, live or carried forward, as lines of a return, deductions among them, without ids of
/// their own.
WorkTable returnLinesOf(Session& session, const QString& slip, bool ofUsersGroups);

void registerReturnForms(FormRegistry& forms);
void registerReturnDialogs(FormRegistry& forms);

} // namespace qnvex::salesdocs
