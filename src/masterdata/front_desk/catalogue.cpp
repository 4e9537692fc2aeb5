// The till's catalogue: pages of up to thirty goods, each page a button of the till's catalogue pad.

#include "framework/forms.h"
#include "masterdata/front_desk/front_desk.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"
#include "schema/tables/posgset.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// The table needs a column for each slot, goodno1 to goodno30, so this number can grow only
// together with posgset.
constexpr int goodsOnAPage = 30;

// Slots count from 0 and columns from 1: index 0 gives goodno1 and index 29 gives goodno30. The
// column must exist, because the pointer is dereferenced without a test.
const ColumnDef& goodsColumn(int index) {
    return *posgset::table.column(QString("goodno%1").arg(index + 1));
}

// Builds the slots in a loop, each a goods code beside the name looked up for it. The names all
// come from goods::goodname, so each is given its own name, goodname1 onwards. The slots are
// pushed in column order, and the layout keeps that order, three to a row.
RecordEditor cataloguePages() {
    Items goodsKeys;
    for (int index = 0; index < goodsOnAPage; ++index)
        goodsKeys.push_back(beside({key(goodsColumn(index), QString::number(index + 1), refer::goodsItem).width(14),
                                    lookedUp(goods::goodname, "", goodsColumn(index), goods::goodno)
                                        .named(QString("goodname%1").arg(index + 1))
                                        .width(16)}));
    return {
        .caption = "商品目錄建立系統",
        .source = posgset::table,
        .key = posgset::thno,
        .searchForm = "seekposgset",
        .body = stack({rows({{mainKey(posgset::thno, "目錄代號", "seekposgset"), field(posgset::thname, "目錄名稱"),
                              field(posgset::tindex, "排列順序")}}),
                       framed("目錄貨品 (依序排於收銀台之商品目錄按鈕)", flow(3, goodsKeys))}),
    };
}

Picker cataloguePicker() {
    return {"商品目錄選擇視窗",
            views::posgset_sv,
            {field(posgset::thno, "目錄代號"), field(posgset::thname, "目錄名稱"), field(posgset::tindex, "排列順序")}};
}

} // namespace

void registerCataloguePages(FormRegistry& forms) {
    forms.add("posgset", cataloguePages);
    forms.add("seekposgset", cataloguePicker);
}

} // namespace qnvex::masterdata
