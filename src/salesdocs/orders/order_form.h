#pragma once

#include "salesdocs/orders/rules.h"
#include "trade/form/document_form.h"

namespace qnvex::salesdocs {

/// The two forms of one order. The packing form, which setting 2:230 puts in the full one's place, has a smaller
/// header, counts each line in packs and takes a quotation's totals with its lines. Its orders have no clerk, data
/// group or log of their own, and move the goods' and the project's counters as those of the full form do.
struct OrderProfile {
    bool inPacks = false;
};

/// The customer order: goods that a customer has ordered, each with its delivery date. Saving it holds the goods back
/// from the order stock and charges the order to its project.
class OrderForm : public trade::DocumentForm {
public:
    explicit OrderForm(FormContext context, OrderProfile chosen = {});

private:
    // order_form.cpp: the arrangement and the toolbar.
    Item headerFields();
    Item furtherFields();
    Item totalsBlock();
    void opened() override;
    void onNew() override;
    void adjust() override;

    // order_customer.cpp: the customer and what comes with it.
    Item customerField();
    Item salespersonFields();
    Item addressField();
    Field quotationField();
    Row customer();
    void takeCustomerDefaults();

    // order_lines.cpp: the grid and how a line's cells fill one another.
    Item lineColumns();
    Field goodsCell();
    Field quantityCell();
    Field priceCell();
    std::vector<Field> furtherCells();
    trade::PriceQuestion questionFor(const Row& line);
    void numberLine(Row& line);
    void takeEarlierDate(Row& line);
    void takeGoodsDefaults(Row& line);
    void priceEnteredGoods(Row& line);
    void priceEmptyCell(Row& line);
    void takeQuantity(Row& line);
    void takePrice(Row& line);
    void pickRecentPrice(Row& line);
    void fullDiscounts();

    // order_fills.cpp: lines from quotations, jobs, files and the batch buttons.
    Item lineTools();
    Items sourceButtons();
    Items fillButtons();
    void copyQuotation();
    void copyQuotationLines();
    void copyJob();
    void takeLines(const WorkTable& rows);
    /// What a line that comes from outside the grid takes from its goods.
    void takeGoodsUnits(Row& line);
    void priceUnpricedLines();

    // order_extras.cpp: the header's further boxes and buttons.
    Field discountField();
    void priceAtOrderDiscount();

    // packing_layout.cpp: the packing form's header and grid.
    Item packingLayout();
    Item packingHeader();
    Item packingLines();
    Field packsCell();
    Field packedQuantityCell();
    Field packedPriceCell();
    void takePackedCustomerTerms(const Row& customer);
    void takePackDefaults(Row& line);
    void retax() override;

    const OrderProfile profile_;
};

/// With the order's own dialogs.
void registerOrderForm(FormRegistry& forms);
void registerOrderFormDialogs(FormRegistry& forms);

} // namespace qnvex::salesdocs
