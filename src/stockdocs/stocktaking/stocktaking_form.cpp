/*
 * Sets up the stocktaking form: its record, its header and the opening of its print. The
 * constructor joins the stocktaking document kind to the dialogs named by editorOf(), then stacks
 * the header above the commands and the line grid. The warehouse in the header is shared state:
 * slipWarehouse() reads it for the lines and for the print.
 */
#include "core/settings/sizes_and_colours.h"
#include "masterdata/references.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/stock.h"
#include "schema/views.h"
#include "stockdocs/refusals.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/form/header_fields.h"

namespace qnvex::stockdocs {
namespace {

// The size setting is read as the form is constructed and settles which print dialog
// `editor.printForm` names for print().
RecordEditor editorOf(const Settings& settings) {
    return {"貨品盤點管理系統", views::sgoods_v, sgoods::tradeno,
            "chkstsfmt",        "lookchsbrs",    settings[setting::stocktakingPrintBySize] ? "pchkcolor" : "pchkstock"};
}

} // namespace

StocktakingForm::StocktakingForm(FormContext context)
    : DocumentForm(context, stocktaking(), editorOf(context.session.settings), views::sgitem_v) {
    arrange(stack({headerFields(), commands(), lineColumns()}));
    // Keeps the promise of the F5 hint that headerFields() puts beside the date.
    setFocusKey(Qt::Key_F5, "tradedate");
}

Item StocktakingForm::headerFields() {
    return rows({
        {trade::numberField(*this, "盤點單號", "seekchkst"),
         beside({trade::dateField(*this, "盤點日期", refusals::dateMissing), keyHint("F5")})},
        {beside({key(sgoods::stno, "代入庫別", refer::warehouse),
                 lookedUp(stock::stname, "", sgoods::stno).width(12).tip("庫別名稱")}),
         trade::projectFields(*this)},
        {field(sgoods::remark, "備　　註").width(40).phrases().skipped()},
    });
}

QString StocktakingForm::slipWarehouse() {
    return get(sgoods::stno);
}

/// The count sheet starts from the slip's warehouse.
void StocktakingForm::print() {
    logClick("prnbtn");
    ask(editor.printForm, {.key = recordKey(), .options = {{"stno", slipWarehouse()}}});
}

void registerStocktakingForms(FormRegistry& forms) {
    forms.add<StocktakingForm>("chkstock");
}

} // namespace qnvex::stockdocs
