#pragma once

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// The count of a goods item in a warehouse, and in a lot of it: posts counted less book quantity to the goods, the
/// warehouse and the lot. The book quantity is what the line took when it was made, never read again at the save.
trade::DocumentKind stocktaking();

/// What the books hold of the goods in that warehouse, or in that lot of it where the line names one, less what the
/// stored slip `slip`, which is being corrected, posted there itself.
Decimal bookQuantity(Store& store, const QString& goods, const QString& warehouse, const QString& lot,
                     const QString& slip = {});
/// By setting 1:328: the moving-average cost, or else the standard cost where the goods have one; 0 for goods that are
/// not on file.
Decimal countCost(Session& session, const QString& goods);

/// Takes the book quantity afresh from the line's warehouse and lot, without what the stored `slip` posted. A count
/// that the clerk has not touched, which still stands at the book quantity that it was given, follows it.
void retakeBook(Store& store, Row& line, const QString& slip = {});
/// A line brought in at the slip's warehouse, counted as its book quantity, which leaves out what the stored `slip`
/// posted.
void countAtBook(Store& store, Row& line, const QString& warehouse, const QString& slip = {});

class StocktakingForm : public trade::DocumentForm {
public:
    explicit StocktakingForm(FormContext context);

    /// A count has no amounts.
    void subtotal() override {}
    void retax() override {}

private:
    // stocktaking_form.cpp: the header and the toolbar.
    Item headerFields();
    void print() override;

    // stocktaking_lines.cpp: the grid, its cell rules and the fills.
    Item lineColumns();
    Item commands();
    int scan(const QString& barcode);
    void bringSizes();
    void bringFrom(const char* dialog, Arguments given);
    QString slipWarehouse();
    trade::LineLot lineLot();
};

void registerStocktakingForms(FormRegistry& forms);
void registerStocktakingDialogs(FormRegistry& forms);

} // namespace qnvex::stockdocs
