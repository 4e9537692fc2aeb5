#include "framework/forms.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/stock.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

CodeTable warehouses() {
    return {"庫別資料建立系統",
            views::stock_v,
            {field(stock::stno, "庫別代號  "), field(stock::stname, "庫   別   名   稱"),
             key(stock::ctmno2, "調撥客戶代號", refer::customer),
             lookedUp(ctm::ctmname, "客戶名稱", stock::ctmno2, ctm::ctmno)}};
}

Picker warehousePicker() {
    return {"庫別選擇視窗", views::stock_sv, {field(stock::stno, "庫別代號"), field(stock::stname, "庫  別  名  稱")}};
}

} // namespace

void registerWarehouses(FormRegistry& forms) {
    forms.add("stock", warehouses);
    forms.add("seekstock", warehousePicker);
}

} // namespace qnvex::masterdata
