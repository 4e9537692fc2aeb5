#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/sets/single_file.h"
#include "app/forms.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"

namespace qnvex::app::exchange {
namespace {

// Every file of a slip's set has a slip number, which an order has not.
const dbf::SetFile orderHeaders{"P1.DBF", &po::table, {"pono", "supno"}, {"tradeno"}};
const dbf::SetFile orderLines{"P2.DBF", &pitem::table, {"pono", "goodno", "supno"}, {"tradeno"}};

/// What the purchase-data export writes, and the import reads back whole, whichever of its files is chosen.
const ExchangeSet purchaseOrders{.files = {.key = po::pono.name, .files = {orderHeaders, orderLines}}};

/// A line is the order's line of its goods: the first stored one, where an order has several.
const SingleFiles purchaseOrderFiles{
    .kinds = {{.file = orderHeaders, .stored = {po::pono}, .last = po::shipmark1, .names = {supplierIn(0)}},
              {.file = orderLines,
               .stored = {pitem::pono, pitem::goodno},
               .last = pitem::line_no,
               .names = {supplierIn(0), goodsIn(0)}}},
    .notOfSet = "所選擇匯入的檔案,不是採購追加資料檔,無法匯入",
};

/// Orders of another installation under the sales set's names, read whole; a set of slips is refused.
const ExchangeSet purchaseOrderPair{
    .files = {.key = po::pono.name,
              .files = {{"A1.DBF", &po::table, {"pono", "supno"}, {"tradeno"}},
                        {"A2.DBF", &pitem::table, {"pono", "goodno"}, {"tradeno"}}}},
    .notOfSet = "所選擇匯入的檔案,無採購,無法匯入",
    .names = {supplierIn(0), supplierIn(1), goodsIn(1)},
};

} // namespace

void registerPurchaseOrderExchange(FormRegistry& forms) {
    forms.add("poo", [] { return SetExport{"採購資料匯出系統", &purchaseOrders, po::datadate, "採購期間 從"}; });
    forms.add("poi", [] {
        // The window shares its adjust script with the order import.
        return SetImportWindow{.caption = "採購單匯入系統",
                               .set = &purchaseOrderPair,
                               .repricing = &purchaseOrderPrices,
                               .more = [] { return Items{importingFile("匯入", purchaseOrderFiles).named("cmdpset")}; },
                               .moreTakes = takenBy("匯入", purchaseOrderFiles),
                               .script = "salci"};
    });
}

} // namespace qnvex::app::exchange
