// The windows that the quotation opens, besides those that it shares with other documents.

#include "trade/dialogs/dialogs.h"
#include "framework/popups/popups.h"
#include "masterdata/references.h"
#include "salesdocs/quotations/quotation_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

/// The combination rows of one line. The caller keeps those with a kind, numbered afresh.
class CombinationRows : public Dialog {
public:
    // The context is moved into the base first, so the rows are taken from the dialog's own
    // arguments and not from the parameter. Without rows passed in, the grid starts on an empty
    // table in the shape of qitem2.
    explicit CombinationRows(FormContext context)
        : Dialog(std::move(context), "組合明細"), rows_(arguments.rows.value_or(WorkTable(Shape::of(qitem2::table)))) {
        using namespace qitem2;
        // Follows the mode of the window that opened it, so combinations of a quotation that is
        // only being viewed are not opened for editing. Without a caller it opens for editing.
        setMode(caller ? caller->mode() : Mode::edit);
        // The grid works on rows_ itself, so what is typed is already there when accept hands the
        // table back.
        arrange(grid(rows_,
                     {.columns = {lineNumber(line_no), field(kindno, "組合類別").width(14),
                                  key(goodno, "貨品代號", refer::goodsItem).width(14).skipped(),
                                  lookedUp(goods::goodname, "貨品名稱", goodno).width(22),
                                  field(listprice, "定價").price().skipped(), field(irem, "備註").width(24).skipped()},
                      .required = kindno,
                      .shownLines = 8}));
    }

private:
    void accept() override { finish({.rows = rows_}); }

    // Must outlive the grid's use of it, which is why it is a member and not a local of the
    // constructor.
    WorkTable rows_;
};

// Only offers the choice; the copying is left to the window that opens it.
Picker quotationToCopy() {
    return {"覆製報價單選擇",
            views::quot_sv,
            {field(quot::quotno, "報價單號"), field(quot::datadate, "報價日期"), field(quot::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", quot::ctmno).width(24)}};
}

// The rate is a percentage of the price, not the part taken off: 90 keeps nine tenths. It starts
// at 100, which changes nothing.
Prompt discountRate() {
    return {"整批折數",
            beside({field(numberColumn("rate", 8, 2), "折數").decimals(2).initially(100), label("％ (90 為九折)")})};
}

/// The long remark of a quotation, read-only unless the quotation is being edited.
std::unique_ptr<Form> detailedRemarks(FormContext context) {
    // Read before the context is moved away in the return.
    const QString number = context.arguments.option("number").toText();
    // The caption has to be in the options before remarkWindow builds the form. With number Q1 it
    // reads 詳細備註 Q1; without a number the trailing space is left out too.
    context.arguments.options["caption"] = number.isEmpty() ? "詳細備註" : "詳細備註 " + number;
    return remarkWindow(std::move(context));
}

} // namespace

// editrem goes through addFactory because detailedRemarks changes the context before it builds the
// form.
void registerQuotationDialogs(FormRegistry& forms) {
    forms.add<CombinationRows>("qitem2");
    forms.add("quotadd", quotationToCopy);
    forms.add("alldisform", discountRate);
    forms.addFactory("editrem", detailedRemarks);
    forms.add("quotimport", [] { return trade::LineImport{"報價單明細匯入"}; });
    forms.add("qitemrem", [] { return trade::LineDetails{"報價明細備註欄位輸入視窗"}; });
}

// Registers the form together with its dialogs, so one call makes all the names available.
void registerQuotationForm(FormRegistry& forms) {
    forms.add<QuotationForm>("quot");
    registerQuotationDialogs(forms);
}

} // namespace qnvex::salesdocs
