/*
 * Sets up the window of an exchange slip and its header. The constructor stacks three parts: the
 * header built here, then the buttons and the line grid from exchange_lines.cpp. The customer is
 * typed or picked through queryCustomer, and both ways end in the same header column.
 */
#include "stockdocs/exchanges/exchange_form.h"

#include "masterdata/references.h"
#include "schema/tables/change.h"
#include "schema/tables/ctm.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {
namespace {

RecordEditor exchangeEditor() {
    return {"換貨資料管理系統", views::change_v, change::tradeno, "changesfmt", "lookchbrs", "pchange"};
}

Options openOrClosed(Session&) {
    return {{"Y", "結案"}, {"N", "未結"}};
}

} // namespace

ExchangeForm::ExchangeForm(FormContext context)
    : DocumentForm(context, trade::kinds::exchange(), exchangeEditor(), views::chitem_v) {
    arrange(stack({headerFields(), commands(), lineColumns()}));
    // The two keys must agree with the F5 and F7 hints that headerFields shows beside these boxes.
    setFocusKey(Qt::Key_F5, "ctmno");
    setFocusKey(Qt::Key_F7, "chadate");
}

Item ExchangeForm::headerFields() {
    return rows({
        {trade::numberField(*this, "換貨單號", "seekchange"),
         beside(
             {key(change::ctmno, "客戶代號", refer::customer),
              button(Icon::more, "按此鈕可查詢客戶資料", [this] { queryCustomer(); }).named("ctmsfmt").whileEditing(),
              keyHint("F5")}),
         lookedUp(ctm::ctmname, "客戶名稱", change::ctmno).width(24)},
        {beside({trade::dateField(*this, "換貨日期", "換貨日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         combo(change::closemark, "結案<Y/N>", openOrClosed).listedOnly().skipped()},
        {field(change::rem, "備   註").width(60).lines(2).phrases().skipped()},
    });
}

// A cancelled query or an empty key leaves the customer as it was; the cursor goes to the customer
// box either way.
void ExchangeForm::queryCustomer() {
    trade::requireEditing(*this);
    if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
        set(change::ctmno, chosen->key);
    moveTo(change::ctmno);
}

void registerExchangeForm(FormRegistry& forms) {
    forms.add<ExchangeForm>("change");
}

} // namespace qnvex::stockdocs
