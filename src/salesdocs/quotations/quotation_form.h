#pragma once

#include "salesdocs/quotations/rules.h"
#include "trade/form/document_form.h"
#include "trade/prices/price_rule.h"

namespace qnvex::salesdocs {

/// A customer quotation: goods lines with their cost and profit, and under each line its combination rows.
class QuotationForm : public trade::DocumentForm {
public:
    explicit QuotationForm(FormContext context);

    /// Every figure of the lines, and the tax as the save will leave it.
    void subtotal() override;
    void retax() override;

private:
    // quotation_form.cpp: the header and the toolbar.
    Item headerFields();
    Item headerRate();
    Item furtherFields();
    Item totalsFields();
    Field customerField();
    Field taxTypeField();
    Field taxField();
    Item addressField();
    void takeCustomer();
    void opened() override;
    void onNew() override;
    void print() override;
    /// After an edit too, the clerk may go on editing.
    bool goesOn(Mode saved) override { return RecordForm::goesOn(saved); }
    void adjust() override;
    trade::Document draft() override;
    /// Opens a dialog that another part of the program may not have yet; without it nothing happens.

    // quotation_lines.cpp: the grid and its cells.
    Item lineColumns();
    std::vector<Field> priceCells();
    std::vector<Field> furtherCells();
    trade::PriceQuestion questionFor(const Row& line);
    void takeGoodsDefaults(Row& line, const QString& former);
    void takeQuantity(Row& line);
    void takePrice(Row& line);
    void pickRecentPrice(Row& line);
    void editCombination(Row& line);
    /// Drops the combination rows of lines that are gone.
    void pruneCombinations();

    // quotation_fills.cpp: what fills and reprices many lines.
    Item lineTools();
    std::vector<Command> toolbarButtons();
    void priceByRule(Row& line);
    void takeGoodsCosts(Row& line);
    void discountAll();
    void copyQuotation();
    void importLines();
    void priceAtHeaderRate();

    Cursor& combinations_;
};

void registerQuotationForm(FormRegistry& forms);
void registerQuotationDialogs(FormRegistry& forms);

} // namespace qnvex::salesdocs
