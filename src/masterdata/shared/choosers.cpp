// Choosing several customers, suppliers or goods at once.

#include "masterdata/shared/choosers.h"

#include "framework/form/registry.h"
#include "framework/kinds/multi_picker.h"
#include "masterdata/references.h"
#include "masterdata/shared/search.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

/// Offers the values that some record has.
Field classFilter(const Column<QString>& column, const TableDef& table, const QString& caption) {
    // Grouping gives each value once, and blank values are left out, so the combo offers no empty
    // class. With records of classes B, A, blank and B it lists A and B.
    const Query used = from(table).select({column}).where(column != "").groupBy({column}).orderBy({column});
    return combo(column, caption, listOf(used)).width(16);
}

// The rows come from visibleCustomers, where the suppliers and goods below are read from their
// whole tables.
MultiPicker customers() {
    return {
        "點選多客戶代號",
        visibleCustomers,
        {field(ctm::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").wide(), field(ctm::tel1, "電話"),
         field(ctm::ctmkname, "客戶類別")},
        {classFilter(ctm::ctmkname, ctm::table, "客戶類別"), combo(ctm::salesno, "業務代號", refer::salespeople)},
    };
}

// The class is the only filter here; the customers can be narrowed by salesperson too.
MultiPicker suppliers() {
    return {
        "點選多廠商代號",
        sup::table,
        {field(sup::supno, "廠商代號"), field(sup::supname, "廠商名稱").wide(), field(sup::tel1, "電話"),
         field(sup::supkname, "廠商類別")},
        {classFilter(sup::supkname, sup::table, "廠商類別")},
    };
}

// Three levels of class narrow the goods, but only kindno is also shown as a column.
MultiPicker goodsItems() {
    return {
        "點選多貨品代號",
        goods::table,
        {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱").wide(),
         field(goods::spec, "貨品規格").width(20), field(goods::unit, "單位"),
         field(goods::kindno, "貨品類別").width(16)},
        {classFilter(goods::kindno, goods::table, "貨品類別"), classFilter(goods::mkindno, goods::table, "貨品中類"),
         classFilter(goods::bkindno, goods::table, "貨品大類")},
    };
}

} // namespace

// The form name given to pickList must be one that registerChoosers adds, here "ctmctgform"; the
// supplier and goods lists below depend on their own names in the same way.
Item customerList(const ColumnDef& column, const QString& caption) {
    return pickList(column, caption, "ctmctgform", "點選多客戶代號查詢");
}

Item supplierList(const ColumnDef& column, const QString& caption) {
    return pickList(column, caption, "supctgform", "點選多廠商代號查詢");
}

Item goodsList(const ColumnDef& column, const QString& caption) {
    return pickList(column, caption, "gctgform", "點選多貨品代號查詢");
}

// The pickers are registered as functions, under the names that the lists above open them by.
void registerChoosers(FormRegistry& forms) {
    forms.add("ctmctgform", customers);
    forms.add("supctgform", suppliers);
    forms.add("gctgform", goodsItems);
}

} // namespace qnvex::masterdata
