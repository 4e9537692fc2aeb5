#pragma once

// Dialogs that several kinds of document open, each under a name and caption of its own:
//
//     forms.add("getitax", trade::taxRateDialog);
//     forms.add("getiqty", [] { return trade::QuantityCalculator{"進貨數量計算"}; });

#include "framework/forms.h"

namespace qnvex::trade {

/// Hands back the rate in percent as its key.
Prompt taxRateDialog();
/// The due date of the caller's line.
SubWindow dueDateDialog(const QString& caption, const QString& dateCaption);

/// Works a quantity out for the caller's line, and hands back a row of the quantity and its five terms.
/// By `priceFormula` it works out the price instead, as a multiple of the one that is given as the key.
struct QuantityCalculator {
    QString caption;
    enum class Method { threeUnits, formula, priceFormula } method = Method::threeUnits;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The remarks, lot and lot dates of the caller's line, as far as it has them. A key narrows the lots to a warehouse.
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
