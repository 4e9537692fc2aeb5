/*
 * Lists the sets in one table, tying each caption to its set, to the header date a period is
 * chosen by and, for three of them, to a repricing.
 */
#include "app/exchange/sets/every_set.h"

#include "app/exchange/sets/repricing.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"

namespace qnvex::app::exchange {

std::span<const TravellingSet> travellingSets() {
    // Static because the returned span only points into the array; a local one would be gone when
    // the caller reads it.
    static const TravellingSet sets[] = {
        {"銷貨資料", &salesSlips, outp::tradedate, &salesSetPrices},
        {"銷退資料", &salesReturns, outback::tradedate},
        {"客戶訂單", &customerOrders, salc::datadate, &orderPrices},
        {"進貨資料", &receivingSlips, inp::tradedate, &receivingPrices},
        {"進退資料", &purchaseReturns, inpback::tradedate},
        {"貨品資料", &goodsFile, std::nullopt},
        {"組合商品", &billsOfMaterials, std::nullopt},
        {"客戶資料", &customers, std::nullopt},
        {"廠商資料", &suppliers, std::nullopt},
    };
    return sets;
}

} // namespace qnvex::app::exchange
