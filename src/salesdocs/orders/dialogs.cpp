// The order's own small windows.

#include "trade/dialogs/dialogs.h"
#include "salesdocs/orders/order_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"

namespace qnvex::salesdocs {
namespace {

/// The quotation lines that the caller offers, of which those ticked become order lines.
trade::TickList quotationLineList() {
    return {"報價單明細整批代入",
            {field(qitem::quotno, "報價單號"), field(qitem::datadate, "報價日期"), field(qitem::ctmno, "客戶代號"),
             field(quot::caseno, "專案代號"), field(qitem::goodno, "貨品代號"),
             field(goods::goodname, "貨品名稱").width(24), field(qitem::tradeqty, "數量").quantity(),
             field(qitem::saleprice, "單價").price(), field(qitem::rem, "備註").width(16)}};
}

} // namespace

void registerOrderFormDialogs(FormRegistry& forms) {
    forms.add("quotadd2", quotationLineList);
    forms.add("salcimport", [] { return trade::LineImport{"訂單資料匯入"}; });
    forms.add("sitemrem", [] { return trade::LineDetails{"訂單明細備註欄位輸入視窗"}; });
    forms.add("sidesc2", [] { return trade::LineDetails{"訂單明細說明輸入視窗"}; });
}

} // namespace qnvex::salesdocs
