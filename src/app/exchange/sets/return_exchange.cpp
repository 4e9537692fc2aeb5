#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"

namespace qnvex::app::exchange {
// A return names the sales slip that its goods went out on, which a sales slip does not; its lines have no deduction
// kind, which sales lines have; neither bears a supplier.
const ExchangeSet salesReturns{
    .files = {.key = outback::tradeno.name,
              .files = {{"A1.DBF", &outback::table, {"tradeno", "ctmno", "otradeno"}, {"supno"}},
                        {"A2.DBF", &obitem::table, {"tradeno", "ctmno", "pkno"}, {"supno", "btype"}}}},
    .letter = "R",
    .notOfSet = "所選擇匯入的檔案,無銷退檔,無法匯入",
    .names = {customerIn(0), customerIn(1), goodsIn(1)},
};

void registerReturnExchange(FormRegistry& forms) {
    forms.add("outbo", [] { return SetExport{"銷退資料匯出系統", &salesReturns, outback::tradedate, "銷退期間 從"}; });
    forms.add("outbi", [] { return SetImportWindow{"銷退資料匯入系統", &salesReturns}; });
}

} // namespace qnvex::app::exchange
