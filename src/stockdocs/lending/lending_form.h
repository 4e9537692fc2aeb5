#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 借貨: goods lent to a customer out of one warehouse. What is still out with the customer, lent less returned, is off
/// stock at the goods, the warehouse and the lot. The returns raise the returned quantity of the lines.
class LendingForm : public trade::DocumentForm {
public:
    explicit LendingForm(FormContext context);

private:
    // lending_form.cpp: the header.
    Item headerFields();
    Item projectFields();
    void findCustomer();
    void onNew() override;
    void subtotal() override;

    // lending_lines.cpp: the grid.
    Item lineColumns();
    trade::LineLot lineLot();
    void giveId(Row& line);
    void startCopy(Row& line);

    // lending_commands.cpp: the buttons.
    Item commands();
    void copyLending();
};

/// What a lending slip's save and delete do.
trade::DocumentKind lending();

/// Quantity times price over the lines with goods, not rounded.
Decimal lentAmount(const std::vector<Row>& lines);

void registerLendingForm(FormRegistry& forms);
void registerLendingDialogs(FormRegistry& forms);

} // namespace qnvex::stockdocs
