#include "stockdocs/lending_returns/return_form.h"

#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/borrow.h"
#include "schema/tables/ctm.h"
#include "schema/tables/retbor.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {
namespace {

RecordEditor returnEditor() {
    return {"還貨資料管理系統", views::retbor_v, retbor::tradeno, "retborsfmt", "lookretbbrs", "pretbor"};
}

} // namespace

LendingReturnForm::LendingReturnForm(FormContext context)
    : DocumentForm(context, trade::kinds::lendingReturn(), returnEditor(), views::retitem_v) {
    arrange(stack({headerFields(), commands(), lineColumns()}));
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "pretdate");
    setFocusKey(Qt::Key_F8, "stno");
}

Item LendingReturnForm::headerFields() {
    // The lending slip's own picker is that of the lending form, which this box uses where it is there.
    const Reference lending{borrow::tradeno, forms.has("seekborrow") ? "seekborrow" : nullptr};
    return rows({
        {trade::numberField(*this, "還貨單號", "seekretbor"),
         beside({trade::dateField(*this, "歸還日期", "還貨日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         trade::documentKindField(*this)},
        {beside(
             {key(retbor::ctmno, "客戶代號", refer::customer),
              button(Icon::more, "按此鈕可查詢客戶資料", [this] { queryCustomer(); }).named("ctmsfmt").whileEditing(),
              keyHint("F5")}),
         lookedUp(ctm::ctmname, "客戶名稱", retbor::ctmno).width(24),
         beside({key(retbor::otradeno, "借貨單號", lending).onLeave([this] { bringOnEntry(); }),
                 button(Icon::more, "代入借貨單未還貨資料(Alt+R)", [this] { bringOutstanding(); })
                     .named("getborrow")
                     .hotKey('R')
                     .whileEditing()})},
        {beside({trade::warehouseField(*this, "入庫代號"), keyHint("F8")}), trade::projectFields(*this)},
        {field(retbor::rem, "備        註").width(60).lines(2).phrases().skipped()},
    });
}

void LendingReturnForm::onNew() {
    DocumentForm::onNew();
    broughtFrom_.clear();
}

void LendingReturnForm::onShown() {
    DocumentForm::onShown();
    broughtFrom_ = get(retbor::otradeno);
}

void LendingReturnForm::queryCustomer() {
    if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
        set(retbor::ctmno, chosen->key);
    moveTo(retbor::ctmno);
}

void registerLendingReturnForm(FormRegistry& forms) {
    forms.add<LendingReturnForm>("retbor");
}

} // namespace qnvex::stockdocs
