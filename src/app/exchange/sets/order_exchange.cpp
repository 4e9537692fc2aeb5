#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"

namespace qnvex::app::exchange {
// Sales slips and purchase orders name the customer order they come from, but bear a slip or purchase order number,
// which order files lack.
const ExchangeSet customerOrders{
    .files = {.key = salc::salcno.name,
              .files = {{"B1.DBF", &salc::table, {"salcno", "ctmno"}, {"tradeno", "pono"}},
                        {"B2.DBF", &sitem::table, {"salcno", "goodno"}, {"tradeno", "pono"}}}},
    .notOfSet = "所選擇匯入的檔案,不是客戶訂單檔,無法匯入",
    .names = {customerIn(0), customerIn(1), goodsIn(1)},
};

void registerOrderExchange(FormRegistry& forms) {
    forms.add("salco", [] {
        return SetExport{
            "客戶訂單資料匯出系統", &customerOrders, salc::datadate, "下單期間 從", {}, false, "匯出成功!"};
    });
    forms.add("salci", [] { return SetImportWindow{"客戶訂單資料匯入系統", &customerOrders, &orderPrices}; });
}

} // namespace qnvex::app::exchange
