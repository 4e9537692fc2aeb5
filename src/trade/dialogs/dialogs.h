#pragma once

// Dialogs that several kinds of document open, each under a name and caption of its own:
//
//     forms.add("getitax", trade::taxRateDialog);
//     forms.add("getiqty", [] { return trade::QuantityCalculator{"進貨數量計算"}; });

#include "framework/forms.h"

namespace qnvex::trade {

/// Hands back the rate in percent as its key.
Prompt taxRateDialog();
/// The price of the caller's line at a discount of its standard price: hands back a row of `saleprice`, `discrate`
/// and `saleprice2`. Without a record its boxes start empty.
Prompt discountDialog(const QString& caption, const QString& priceCaption);
/// The due date of the caller's line.
SubWindow dueDateDialog(const QString& caption, const QString& dateCaption);

/// Works a quantity out for the caller's line, and hands back a row of the quantity and its five terms.
/// By `priceFormula` it works out the price instead, as a multiple of the one that is given as the key.
/// By `pieces` the quantity is a count of pieces (`pqty2`) of `pquan2` small units each: the calculation gives the
/// small units (`pqty4`) and the large ones (`pqty1`, by `pquan1`, 0 where that is 0), and OK takes the boxes as they
/// stand.
struct QuantityCalculator {
    QString caption;
    enum class Method { threeUnits, formula, priceFormula, pieces } method = Method::threeUnits;
    /// The dialog whose site script it runs, where sites adjust it as that one.
    QString scriptOf = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The remarks, lot and lot dates of the caller's line, as far as it has them. A key narrows the lots to a warehouse.
/// The double-click of a line's lot: the goods' lots with stock in the warehouse that is the form's key, the chosen
/// one's lot and dates going into the line.
void pickLot(Entry& at);

struct LineDetails {
    QString caption;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Asks for a text file and hands back its lines; see parseLines(). A script of the dialog's name in prg/ may first
/// turn the file's `text` into that form.
struct LineImport {
    QString caption;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Lists the rows that the caller passes, and hands back those that were ticked.
struct TickList {
    QString caption;
    std::vector<Field> columns;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// A carried-forward document, to be looked at only.
struct HistoryViewer {
    QString caption;
    const TableDef& headers;
    const TableDef& lines;
    Field partner;
    Field partnerName;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Those that go by one name everywhere: the lot picker `seeklot`, `lookgood2` and `addsizecolor2`.
void registerLineDialogs(FormRegistry& forms);
void registerSizeColourMatrix(FormRegistry& forms);

} // namespace qnvex::trade
