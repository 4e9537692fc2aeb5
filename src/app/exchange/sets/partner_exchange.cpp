#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::app::exchange {
// Customers and suppliers travel one file each, by code. What this installation's documents have posted stays with a
// partner that is stored: the credit in use and the advances. A supplier may name the customer that it also is, so a
// customer file is told by its name column, not by its code.
const ExchangeSet customers{
    .files = {.key = ctm::ctmno.name,
              .files = {{.suffix = "CTM.DBF",
                         .table = &ctm::table,
                         .marks = {"ctmno", "ctmname"},
                         .foreign = {"supno"},
                         .keeps = {"usecredit", "prepay"}}},
              .replacing = dbf::TableSet::Replacing::row},
    .dateFormat = "yyyyMMdd",
    .notOfSet = "所選擇匯入的檔案,無客戶檔,無法匯入",
};

const ExchangeSet suppliers{
    .files = {.key = sup::supno.name,
              .files = {{.suffix = "SUP.DBF",
                         .table = &sup::table,
                         .marks = {"supno", "supname"},
                         .foreign = {"ctmname"},
                         .keeps = {"prepay"}}},
              .replacing = dbf::TableSet::Replacing::row},
    .dateFormat = "yyyyMMdd",
    .notOfSet = "所選擇匯入的檔案,無廠商檔,無法匯入",
};

void registerPartnerExchange(FormRegistry& forms) {
    forms.add("ctmo", [] {
        return SetExport{"客戶資料匯出系統", &customers, ctm::ctmno, "客戶代號 從", refer::customer, true};
    });
    forms.add("ctmi", [] { return SetImportWindow{"客戶資料匯入系統", &customers}; });
    forms.add("supo", [] {
        return SetExport{"廠商資料匯出系統", &suppliers, sup::supno, "廠商代號 從", refer::supplier, true};
    });
    forms.add("supi", [] { return SetImportWindow{"廠商資料匯入系統", &suppliers}; });
}

} // namespace qnvex::app::exchange
