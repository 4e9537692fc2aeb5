#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"

namespace qnvex::app::exchange {
// Both sets bear a supplier, which sales files lack. A return names the slip that its goods came in on, which a
// receiving slip does not; a receiving line has a line id, which a return line does not.
const ExchangeSet receivingSlips{
    .files = {.key = inp::tradeno.name,
              .files = {{"A1.DBF", &inp::table, {"tradeno", "supno"}, {"otradeno"}},
                        {"A2.DBF", &ipitem::table, {"tradeno", "supno", "pkno"}}}},
    .letter = "I",
    .notOfSet = "所選擇匯入的檔案,無進貨檔,無法匯入",
    .names = {supplierIn(0), supplierIn(1), goodsIn(1)},
};

// Other installations keep a return's purchase order in ten characters.
const ExchangeSet purchaseReturns{
    .files = {.key = inpback::tradeno.name,
              .files = {{"A1.DBF", &inpback::table, {"tradeno", "supno", "otradeno"}, {}, {{"pono", 10}}},
                        {"A2.DBF", &ibitem::table, {"tradeno", "supno"}, {"pkno"}, {{"pono", 10}}}}},
    .notOfSet = "所選擇匯入的檔案,無進退檔,無法匯入",
    .names = {supplierIn(0), supplierIn(1), goodsIn(1)},
};

void registerReceivingExchange(FormRegistry& forms) {
    forms.add("inpo", [] { return SetExport{"進貨資料匯出系統", &receivingSlips, inp::tradedate, "進貨期間 從"}; });
    forms.add("inpi", [] { return SetImportWindow{"進貨資料匯入系統", &receivingSlips, &receivingPrices}; });
    forms.add("inpbacko", [] {
        return SetExport{.caption = "進退資料匯出系統",
                         .set = &purchaseReturns,
                         .ranged = inpback::tradedate,
                         .rangeCaption = "進退期間 從",
                         .script = "outputo"};
    });
    forms.add("inpbacki", [] {
        return SetImportWindow{.caption = "進退資料匯入系統", .set = &purchaseReturns, .script = "outputi"};
    });
}

} // namespace qnvex::app::exchange
