#include "stockdocs/lending/lending_form.h"

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/borrow.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::stockdocs {
namespace {

RecordEditor lendingEditor() {
    return {"借貨資料管理系統", views::borrow_v, borrow::tradeno, "borrowsfmt", "lookbrwbrs", "pborrow"};
}

} // namespace

LendingForm::LendingForm(FormContext context) : DocumentForm(context, lending(), lendingEditor(), views::britem_v) {
    arrange(stack({headerFields(), commands(), lineColumns()}));
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "tradedate");
}

Item LendingForm::headerFields() {
    return rows({
        {trade::numberField(*this, "借貨單號", "seekborrow"),
         beside({trade::dateField(*this, "借貨日期", "借貨日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         field(borrow::pretdate, "預計歸還日").skipped()},
        {beside({key(borrow::ctmno, "客戶代號", refer::customer),
                 button(Icon::more, "按此鈕可查詢客戶資料", [this] { findCustomer(); }).named("ctmsfmt").whileEditing(),
                 keyHint("F5")}),
         lookedUp(ctm::ctmname, "客戶名稱", borrow::ctmno).width(24),
         combo(borrow::salesno, "業務代號", refer::salespeople).skipped()},
        {trade::warehouseField(*this, "出庫代號"), trade::documentKindField(*this), projectFields()},
        {field(borrow::rem, "備        註").width(50).lines(2).phrases().skipped()},
    });
}

/// Where projects follow the numbers of documents, 2:377 with 2:378, a lending slip takes none.
Item LendingForm::projectFields() {
    const bool closed = settings[setting::projectFollowsNumber] && settings[setting::receivingProjectFollowsNumber];
    return beside({key(borrow::caseno, "專案代號", refer::project).skipped().enabledIf(!closed),
                   lookedUp(case_::casename, "", borrow::caseno).width(12).tip("專案名稱")});
}

/// A lending slip issues no invoice: it has no tax type until one is given it.
void LendingForm::onNew() {
    DocumentForm::onNew();
    set(borrow::taxmark, 0);
}

/// 客戶資料查詢: the customer found there becomes the slip's.
void LendingForm::findCustomer() {
    if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
        set(borrow::ctmno, chosen->key);
    moveTo(borrow::ctmno);
}

/// The slip's figures: quantity times price, unrounded, and the total rounded to the amount's decimals.
void LendingForm::subtotal() {
    const Decimal amount = lentAmount({items.begin(), items.end()});
    set(borrow::amount, amount);
    const Decimal tax = trade::taxOn(settings, header(), amount, amountDecimals());
    set(borrow::tax, tax);
    set(borrow::tamount, (amount + tax).rounded(amountDecimals()));
}

void registerLendingForm(FormRegistry& forms) {
    forms.add<LendingForm>("borrow");
}

} // namespace qnvex::stockdocs
