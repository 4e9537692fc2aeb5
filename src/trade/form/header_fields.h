#pragma once

// The header fields that documents share. Those that a clerk seldom changes are passed by Enter.

#include "trade/form/document_form.h"

namespace qnvex::trade {

Field numberField(DocumentForm& form, const QString& caption, const char* picker);
/// Leaving it previews a number that follows the date.
Field dateField(DocumentForm& form, const QString& caption, const QString& whenEmpty);
Field warehouseField(DocumentForm& form, const QString& caption);
Field documentKindField(DocumentForm& form);
/// Where a document starts a project's trail, as an order, Enter stops at its project.
enum class EnterRoad { passes, stops };
Item projectFields(DocumentForm& form, EnterRoad road = EnterRoad::passes);
Item departmentFields(DocumentForm& form);
Field companyField(DocumentForm& form);
/// The data group that sees the document, and the clerk who keyed it, both shown where users log in (1:40). The
/// group may be changed by a user who may change groups.
Field dataGroupField(DocumentForm& form);
Field keyerField(DocumentForm& form);
/// Currency and rate, shown when documents carry a currency; or the currency always, and its rate when they do.
enum class CurrencyShown { bySetting, always };
Item currencyFields(DocumentForm& form, CurrencyShown currency = CurrencyShown::bySetting,
                    const QString& rateCaption = "匯率NT$");
Field taxTypeField(DocumentForm& form, const QString& caption);

/// Subtotal, tax and total beside their home-currency twins, hidden from a user without the price right.
struct TotalsBlock {
    QString subtotalCaption;
    QString taxCaption;
    const char* rateDialog;
    /// Of a tax worked out from a typed rate, where they are not the amounts' own.
    std::optional<int> ratedTaxDecimals = {};
    QString totalCaption = "總計金額";
    /// Where the document has them: a plainer layout may leave them out.
    bool showsHomeCurrency = true;

    Placed place(Form& form) const;
};

/// Takes the prices as including the tax, and makes them net.
Command removeTaxButton(DocumentForm& form, const QString& caption = "換未稅");
/// The photo of the current line's goods, shown when the settings ask for it.
Item goodsPhoto(DocumentForm& form);
/// 萬年曆: a day picked there becomes the document's date.
Command calendarButton(DocumentForm& form);
/// Adds the eight lines of a footer chosen in `getsigno` to the document's remarks.
Command footerButton(DocumentForm& form, const Column<QString>& remarks);

/// Refuses a command that belongs to the other mode.
void requireEditing(const Form& form);
void requireBrowsing(const Form& form);

} // namespace qnvex::trade
