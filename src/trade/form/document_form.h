#pragma once

#include "framework/forms.h"
#include "trade/amounts/totals.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// The form of a document kind: a header and goods lines, saved and deleted by the kind's protocol.
/// Its fields, cells and fills come from the other headers of this folder. They name the columns that all documents
/// share after those of the sales slip, and own() gives this document's column of the same name.
class DocumentForm : public RecordForm {
public:
    ColumnDef own(const ColumnDef& like);
    ColumnDef ownLine(const ColumnDef& like) const;
    Grid& lineGrid() { return Grid::of(*this); }

    /// A home-currency price in the document's currency.
    Decimal inOwnCurrency(const Decimal& price) { return (price / rateOf(header())).rounded(decimals.price); }
    /// Whether a row of another document is priced in this one's currency. A blank currency is the home currency.
    bool hasCurrencyOf(const Row& other);

    /// The decimals of this document's amounts, by the rule of its save. The screen and the dialogs that it opens
    /// show and round them by `decimals.amount`, which follows.
    int amountDecimals();
    /// Working figures for the screen; the save works them out again.
    virtual void subtotal();
    virtual void retax();
    /// Every change of the totals ends here, which also writes the figures in home currency where the document has
    /// them.
    void addTax();
    /// Where the settings leave the tax type to the partner. `asks` before it replaces one that was chosen.
    void takeTaxType(int partners, bool asks);

    /// Whether the number is typed rather than drawn from a counter or made from another document's.
    bool typesNumber() const {
        return !numbering || (!numbering->isCounted() && numbering->mode() != NumberMode::byOrder);
    }
    void previewNumber();
    /// The project code is the document's number.
    bool projectFollowsNumber() const { return kind.projectIsNumber(settings); }

    /// Opens another function as a dialog with rights that are not its menu function's, as the serial numbers of a
    /// slip have a cell of their own, or refuses when they do not allow opening. Other forms open with `ask`.
    void askWith(const Rights& own, const QString& formName, Arguments given = {});
    /// A line's dialog, which edits a copy of the line: only while editing, and the line takes the answer's first row.
    /// Whether it did.
    bool editLineIn(const char* dialog, Row& line, const QString& key = {});

    /// A subclass may complete it with hooks that depend on the form's switches.
    DocumentKind kind;
    const std::optional<Numbering> numbering;
    Cursor& items;
    /// Barcode entry is on. It ends with the edit.
    bool scanning = false;

protected:
    /// `historyViewer` shows a document that the search finds only among those carried forward.
    DocumentForm(FormContext context, DocumentKind documentKind, RecordEditor declared, Source lines,
                 const char* historyViewer = nullptr);

    /// What is on the screen. A kind with further sets of lines adds them.
    virtual Document draft();
    /// Saves what the form drafted, and shows what was stored.
    bool storeDraft(const Document& typed);
    /// The document has been stored, and is not yet shown.
    virtual void onSaved(const Document&) {}
    /// Writes a toolbar click to the activity log, for the kinds that keep one.
    void logClick(const QString& button);

    void onNew() override;
    void beforeEdit() override;
    void onShown() override { scanning = false; }
    void followRecord() override { amountDecimals(); }
    std::optional<QString> search() override;
    void print() override;
    bool storeRecord() override;
    bool eraseRecord() override;
    bool goesOn(Mode saved) override;

private:
    const char* historyViewer_;
    std::function<int(Session&, const Row&)> decimalsOf_;
    std::shared_ptr<const Document> opened_;
};

} // namespace qnvex::trade
