// Finding a purchase order: its search, the list of what the search found, its picker and its browse window.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "purchasing/queries/queries.h"
#include "schema/tables/po.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"

namespace qnvex::purchasing {
namespace {

using namespace po;

/// Only orders whose supplier is on file are found.
Query foundOrders(Session&, const Criteria&, const Query& orders) {
    // The list shows its columns out of this selection, so a column added to foundOrderList has to
    // be selected here too. The inner join is what drops an order without a supplier row; a left
    // join would let it through with an empty name.
    return orders.join(sup::table, sup::supno == supno)
        .select({pono, datadate, supno, sup::supname, salesno, amount, tax, tamount});
}

// The number box opens the picker filed as "seekpo", and the results go to the list filed as
// "lookpo"; both names have to match those in registerOrderQueries.
DocumentQuery orderQuery() {
    return {
        .caption = "廠商採購資料查詢",
        .number = key(pono, "採購單號", {pono, "seekpo"}),
        .date = field(datadate, "查詢採購日期範圍 從:"),
        .partner = key(supno, "廠商代號", refer::supplier),
        .further = {{lookedUp(sup::supname, "廠商名稱", supno).width(24)}},
        .list = "lookpo",
        .widen = foundOrders,
        .order = {datadate},
        .takesUnknown = true,
    };
}

// Shared by the list and the picker, so that both show the same figure under the same guard: the
// total `tamount`, not the subtotal `amount`.
Field amountOf(Session& session) {
    return guardedAmount(session, tamount, "採購金額");
}

// No source is given here: the rows are those of the search, already joined by foundOrders, so the
// supplier's name is a plain field. The picker reads a view instead and has to look the name up.
Picker foundOrderList(Session& session) {
    return {.caption = "廠商採購訂單瀏覽",
            .columns = {field(pono, "採購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
                        field(sup::supname, "廠商名稱").width(24), amountOf(session), field(salesno, "業務代號")}};
}

/// Every order from the key on, whether its supplier is on file or not.
Picker orderPicker(Session& session) {
    return {"廠商採購訂單瀏覽",
            views::po_sv,
            {field(pono, "採購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
             lookedUp(sup::supname, "廠商名稱", supno).width(24), amountOf(session), field(salesno, "業務代號")}};
}

BrowseWindow allOrders(Session& session) {
    // Left joins keep an order in the window when its supplier or its salesperson is not on file;
    // only the name then stays empty. The supplier's name has to be selected here because one of
    // the sorts uses it.
    const auto visible = [](Session&, const ViewArguments& user) {
        return from(views::po_v, user)
            .leftJoin(sup::table, sup::supno == supno)
            .leftJoin(sales::table, sales::salesno == salesno)
            .alsoSelect({sup::supname, sales::salesname});
    };
    // Worked out for each row from its tax mark, by the same function that fills the tax text of
    // the printed order.
    const auto taxKind = [](Entry& at) { return trade::taxChargeText(at.row[taxmark]); };
    return {.caption = "廠商採購資料瀏覽",
            .source = visible,
            .columns = {field(pono, "採購單號"), field(datadate, "下單日期"), field(supno, "廠商代號"),
                        field(sup::supname, "廠商名稱").width(22), field(salcno, "訂單單號"),
                        field(sales::salesname, "採購人員"), field(curtype, "幣別"), field(exrate, "匯率").width(6),
                        computed(textColumn("taxkind", 4), "稅別", taxKind), guardedAmount(session, amount, "金額小計"),
                        guardedAmount(session, tax, "營業稅"), guardedAmount(session, tamount, "總計金額")},
            .sorts = {{"採購單號", pono}, {"下單日期", datadate}, {"廠商代號", supno}, {"廠商名稱", sup::supname}}};
}

} // namespace

void registerOrderQueries(FormRegistry& forms) {
    forms.add("posfmt", orderQuery);
    forms.add("lookpo", foundOrderList);
    forms.add("seekpo", orderPicker);
    forms.add("lookpobrs", allOrders);
}

} // namespace qnvex::purchasing
