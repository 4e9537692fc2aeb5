#pragma once

#include "purchasing/orders/rules.h"
#include "trade/form/document_form.h"

namespace qnvex::purchasing {

/// The purchase order: goods ordered from a supplier, each with its delivery date, for a customer order or a
/// requisition. Saving it counts the goods as on order and in transit and charges the order to its project.
class PurchaseOrderForm : public trade::DocumentForm {
public:
    explicit PurchaseOrderForm(FormContext context);

    /// The price that the rule of setting 4:248 gives a line without one.
    void priceByDefault(Row& line);

private:
    // order_form.cpp: the header, the toolbar and what comes with the supplier.
    Item headerFields();
    Item supplierFields();
    Item furtherFields();
    Item totalsBlock();
    void opened() override;
    void onNew() override;
    void onShown() override;
    void adjust() override;
    void takeSupplierDefaults();
    void updateCustomerDates();

    // order_lines.cpp: the grid and how a line's cells fill one another.
    Item lineColumns();
    Field goodsCell();
    Field quantityCell();
    std::vector<Field> customerOrderCells();
    void numberLine(Row& line);
    void takeGoodsUnits(Row& line);
    void takeCustomerOrderLine(const QString& picker, Row& line);
    void calculateQuantity(Row& line);

    // order_fills.cpp: lines from customer orders, requisitions, sales and the batch buttons.
    Items sourceButtons();
    Item fillButtons();
    void copyCustomerOrder();
    void copyRequisition();
    void bringRequisitionOnEntry();
    void copySales();
    /// The unrounded sum of the lines, as the fills that replace the lines leave it.
    void plainSubtotal();

    /// The requisition whose lines the order holds, brought in or stored.
    QString requisitionBrought_;
};

void registerPurchaseOrderForm(FormRegistry& forms);
void registerPurchaseOrderDialogs(FormRegistry& forms);
void registerPurchaseGoodsQuery(FormRegistry& forms);
/// Right-click in a purchase's goods cell: by the maker's, a customer's or the document's supplier's own code, the
/// barcode, the category or the name. The cell checks the code when it is left.
void pickSuppliersGoods(trade::DocumentForm& form, Row& line);

} // namespace qnvex::purchasing
