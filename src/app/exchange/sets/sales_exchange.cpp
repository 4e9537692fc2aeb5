#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/sets/repricing.h"
#include "app/exchange/sets/single_file.h"
#include "app/forms.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"

namespace qnvex::app::exchange {
// A receiving or return slip has a supplier or names the slip it returns, a purchase order set has no slip number:
// none passes for a sales slip.
const ExchangeSet salesSlips{
    .files = {.key = outp::tradeno.name,
              .files = {{"A1.DBF", &outp::table, {"tradeno", "ctmno"}, {"supno", "pono", "otradeno"}},
                        {"A2.DBF", &opitem::table, {"tradeno", "pkno", "ctmno"}, {"supno"}},
                        {"A3.DBF", &opitembl::table, {"tradeno", "pkno"}, {"supno"}}}},
    .letter = "K",
    .notOfSet = "所選擇匯入的檔案,無銷貨檔,無法匯入",
    .names = {customerIn(0), customerIn(1), goodsIn(1), goodsIn(2)},
};

void registerSalesExchange(FormRegistry& forms) {
    forms.add("outputo", [] { return SetExport{"銷貨資料匯出系統", &salesSlips, outp::tradedate, "銷貨期間 從"}; });
    forms.add("outputi", [] {
        return SetImportWindow{.caption = "銷貨資料匯入系統",
                               .set = &salesSlips,
                               .repricing = &salesSetPrices,
                               .more = [] { return Items{olderSlipImport()}; },
                               .moreTakes = olderSlipsTaken()};
    });
}

} // namespace qnvex::app::exchange
