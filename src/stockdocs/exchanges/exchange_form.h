#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// 換貨: on one slip some lines hand goods out to a customer and others take goods back, each in its own warehouse and
/// lot. A line goes out when 換出 is ticked, and comes in otherwise. The slip has no prices.
class ExchangeForm : public trade::DocumentForm {
public:
    explicit ExchangeForm(FormContext context);

private:
    // exchange_form.cpp: the header.
    Item headerFields();
    void queryCustomer();

    // exchange_lines.cpp: the grid and the buttons that fill it.
    Item lineColumns();
    trade::LineLot lineLot();
    Item commands();
    void subtotal() override {}
    void retax() override {}
};

void registerExchangeForm(FormRegistry& forms);
void registerExchangeDialogs(FormRegistry& forms);

} // namespace qnvex::stockdocs
