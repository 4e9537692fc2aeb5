#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 領料: the materials taken out of stock for products to be made, on page 領料明細, and the products, on page
/// 成品明細, which the issue turns into a stock receipt once they are made.
class IssueForm : public trade::DocumentForm {
public:
    explicit IssueForm(FormContext context);

    Cursor& products;

private:
    // issue_form.cpp: the header, the toolbar and the conversion.
    Item headerFields();
    Item partnerFields();
    Item projectFields();
    Item formButtons();
    Item invoiceField();
    void materialsFromInvoice();
    /// An issue has no totals.
    void subtotal() override {}
    void retax() override {}
    void onNew() override;
    trade::Document draft() override;
    bool storeRecord() override;
    void convert();
    void showPage(int page);

    // issue_lines.cpp: the two grids.
    Item materialPage();
    std::vector<Field> materialColumns();
    Item productPage();
    Grid& productGrid();
    void explode();
    void addBillNotes();
    /// Blank lines after a batch, as many as 4:66 says, and every line numbered from 1.
    void spareAndRenumber(Grid& grid, Cursor& lines, bool spare);
    int scan(const QString& text);

    // issue_fills.cpp: what fills many lines.
    Item productButtons();
    void productsFromSalesSlip();
    void productsFromOrder();
    /// Asks where the first product line has goods.
    bool mayReplaceProducts(const QString& question);
    /// The products in place of those there are.
    void replaceProducts(const WorkTable& rows, bool spare);
    void fromPurchaseOrders();
    trade::LineLot lineLot();
    void fromLots();
    void takePurchaseLine(Row& line, const Choice& chosen, bool keepsQuantity);
};

void registerIssueForm(FormRegistry& forms);
void registerIssueDialogs(FormRegistry& forms);

} // namespace qnvex::stockdocs
