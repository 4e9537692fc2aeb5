#include "app/exchange/sets/every_set.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "masterdata/references.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"

namespace qnvex::app::exchange {
// The goods file goes by goods code, one row at a time, as the goods table is not unique by code. Only the documents
// of this installation make its stock: a goods item that is stored keeps its stock and what is on order, and a new
// one comes without.
const ExchangeSet goodsFile{
    .files = {.key = goods::goodno.name,
              .files = {{.suffix = "GOODS.DBF",
                         .table = &goods::table,
                         .marks = {"goodno", "goodname"},
                         .foreign = {"prodno", "tradeno"},
                         .keeps = {"quantity", "scqty", "mpqty", "uniqty"}}},
              .replacing = dbf::TableSet::Replacing::row},
    .dateFormat = "yyyyMMdd",
    .notOfSet = "所選擇匯入的檔案,無貨品檔,無法匯入",
    .keepsAreOwn = true,
};

// A product's bill is its head and every line of its code: it is replaced or kept whole.
const ExchangeSet billsOfMaterials{
    .files = {.key = bom::prodno.name,
              .files = {{.suffix = "BOM1.DBF", .table = &bom::table, .marks = {"prodno", "stdqty"}},
                        {.suffix = "BOM2.DBF", .table = &bitem::table, .marks = {"prodno", "goodno", "bomqty"}}}},
    .notOfSet = "所選擇匯入的檔案,無組合商品檔,無法匯入",
};

// Goods categories by code. A goods file has a category code too, but no captions of the category's fields.
const ExchangeSet goodsCategories{
    .files =
        {.key = kind::kindno.name,
         .files = {{.suffix = "KIND.DBF", .table = &kind::table, .marks = {"kindno", "cname1"}, .foreign = {"goodno"}}},
         .replacing = dbf::TableSet::Replacing::row},
    .notOfSet = "所選擇匯入的檔案,無貨品類別檔,無法匯入",
};

constexpr Reference product{bom::prodno, "seekbom"};

void registerGoodsExchange(FormRegistry& forms) {
    forms.add("goodo", [] {
        return SetExport{.caption = "貨品資料匯出系統",
                         .set = &goodsFile,
                         .ranged = goods::goodno,
                         .rangeCaption = "貨品代號 從",
                         .codes = refer::goodsItem,
                         .namedByToday = true,
                         .script = "outputo"};
    });
    forms.add("goodi",
              [] { return SetImportWindow{.caption = "貨品資料匯入系統", .set = &goodsFile, .script = "salci"}; });
    forms.add("bomo", [] {
        return SetExport{.caption = "組合商品匯出系統",
                         .set = &billsOfMaterials,
                         .ranged = bom::prodno,
                         .rangeCaption = "成品代號 從",
                         .codes = product,
                         .namedByToday = true,
                         .script = "outputo"};
    });
    forms.add("bomi", [] { return SetImportWindow{"組合商品匯入系統", &billsOfMaterials}; });
    forms.add("gkindi", [] { return SetImportWindow{"貨品類別匯入系統", &goodsCategories}; });
}

} // namespace qnvex::app::exchange
