#pragma once

#include "trade/form/document_form.h"

namespace qnvex::purchasing {

/// The purchase requisition: goods that the firm means to buy from one supplier, priced and dated. It moves no counter;
/// a purchase order copies its lines later.
class RequisitionForm : public trade::DocumentForm {
public:
    explicit RequisitionForm(FormContext context);

private:
    /// Asks after every save, unless setting 1:113 says not to, and goes on with a new one or the same one.
    bool goesOn(Mode saved) override { return RecordForm::goesOn(saved); }

    // requisition_form.cpp: the header and the totals.
    Item headerFields();
    Item supplierField();
    Item orderField();
    Item remarksAndTotals();
    void takeSupplierDefaults();

    // requisition_lines.cpp: the grid and how a line's cells fill one another.
    Item lineColumns();
    Field goodsCell();
    Field quantityCell();
    Field priceCell();
    void numberLine(Row& line);
    void takeEarlierDate(Row& line);
    void takeGoodsUnits(Row& line);

    // requisition_fills.cpp: lines brought in many at once.
    Item lineTools();
    void copyOrder();
    void priceAtCost(Row& line);
    void takeUserFields(Row& line);
};

/// With its own small windows.
void registerRequisitionForm(FormRegistry& forms);

/// Its picker, query, lists and browse window.
void registerRequisitionQueries(FormRegistry& forms);
/// Its print form.
void registerRequisitionPrints(FormRegistry& forms);

} // namespace qnvex::purchasing
