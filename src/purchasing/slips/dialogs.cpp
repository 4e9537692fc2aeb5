/*
 * Builds the pickers, prompts, sub-windows and history viewers of receiving slips and purchase
 * returns, and enters them in the form registry by name. A slip form opens a dialog by that name,
 * so a string changed in `add` must change in the form too. Each entry is a builder without
 * arguments; what a dialog needs from its caller, such as the rows of open order lines, comes with
 * the request.
 */
#include "trade/dialogs/dialogs.h"
#include "core/output/criteria.h"
#include "purchasing/slips/slip_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::purchasing {
namespace {

// A function of the cell, since the column lists are built without a form at hand; the form is
// reached through the entry being shown.
bool seesPrices(Entry& at) {
    return at.form.seesPrices();
}

// Shared by the picker and the tick list below, which each add their own quantity columns at the
// end.
std::vector<Field> orderLineColumns() {
    return {field(pitem::pono, "採購單號").width(14),
            field(pitem::datadate, "採購日期"),
            field(pitem::goodno, "貨品代號").width(14),
            lookedUp(goods::goodname, "貨品名稱", pitem::goodno).width(24),
            field(pitem::curtype, "幣別"),
            field(pitem::saleprice, "單價").price().shownIf(seesPrices)};
}

Picker openOrderLinePicker() {
    // Worked out for each row from what was ordered and what has come: 100 ordered and 30 shipped
    // shows 70.
    const auto open = [](Entry& at) { return at.row[pitem::tradeqty] - at.row[pitem::shipqty]; };
    Picker picker{"廠商採購訂單瀏覽", views::pitem_sv, orderLineColumns()};
    picker.columns.insert(picker.columns.end(),
                          {field(pitem::tradeqty, "採購數量").quantity(), field(pitem::shipqty, "已交數量").quantity(),
                           computed(numberColumn("openqty"), "未交數量", open).quantity()});
    return picker;
}

// Its rows are handed over by `copyOpenOrderLines` with the quantity already cut to what is still
// to come. So `tradeqty` is captioned as undelivered here but as ordered in the picker, and
// nothing is subtracted.
trade::TickList openOrderLineList() {
    trade::TickList list{"未交採購明細代入", orderLineColumns()};
    list.columns.insert(list.columns.end(), {field(pitem::tradeqty, "未交數量").quantity(),
                                             field(pitem::shipdate, "預交期"), field(po::caseno, "專案代號")});
    return list;
}

Prompt orderPrompt() {
    return {"採購單資料選擇", key(po::pono, "採購單號", {po::pono, "seekpo"})};
}

// Choosing a row gives back the `saleprice` of that delivery, not the standard price in
// `saleprice2`.
Picker earlierPrices() {
    return {.caption = "最近進貨單價",
            .columns = {field(ipitem::tradedate, "進貨日期"), field(ipitem::tradeno, "進貨單號"),
                        field(sup::supname, "廠商名稱").width(24), field(ipitem::saleprice2, "標準單價").price(),
                        field(ipitem::discrate, "折數%"), field(ipitem::saleprice, "單價").price(),
                        field(ipitem::tradeqty, "數量").quantity(), field(ipitem::rem, "備註").width(16)},
            .returns = ipitem::saleprice};
}

SubWindow packing() {
    return {"包裝資料", rows({
                            {field(inp::ictnno, "包裝箱號")},
                            {beside({field(inp::iweigth, "重　　量"), field(inp::iwunit)})},
                            {beside({field(inp::ilength, "長"), field(inp::iwidth, "寬"), field(inp::icontant, "高")})},
                            {beside({field(inp::imeas, "材　　積"), field(inp::imunit)})},
                            {field(inp::packrem, "包裝說明").phrases()},
                        })};
}

SubWindow receiver() {
    return {"收貨人資料", rows({
                              {field(inp::rctmno, "收貨人代號")},
                              {field(inp::rctmname, "收貨人名稱")},
                              {field(inp::rattention, "聯  絡  人")},
                              {field(inp::rtel1, "電        話")},
                              {field(inp::addresss, "交貨地址").width(50).phrases()},
                          })};
}

// The supplier columns are those of `inp` for both histories, returns included.
trade::HistoryViewer historyViewer(const QString& caption, const TableDef& headers, const TableDef& lines) {
    return {caption, headers, lines, field(inp::supno, "廠商代號"), lookedUp(sup::supname, "廠商名稱", inp::supno)};
}

} // namespace

void registerSlipDialogs(FormRegistry& forms) {
    using namespace trade;
    forms.add("seekpi", openOrderLinePicker);
    forms.add("poadd", openOrderLineList);
    forms.add("poref", orderPrompt);
    // The same list under two names: `receiptWords` asks for the first, `returnWords` for the
    // second.
    forms.add("lookprice2", earlierPrices);
    forms.add("lookiprice", earlierPrices);
    forms.add("getpack", packing);
    forms.add("getictmaddr", receiver);
    forms.add("getitax", taxRateDialog);
    forms.add("getibtax", taxRateDialog);
    // Wrapped in a lambda because the dialog takes its captions as arguments.
    forms.add("getshipdatei", [] { return dueDateDialog("採購單預交期", "預 交 期"); });
    forms.add("getiqty", [] { return QuantityCalculator{"進貨數量計算"}; });
    forms.add("getiqtyw", [] { return QuantityCalculator{"進貨數量計算", QuantityCalculator::Method::formula}; });
    forms.add("getibqty", [] { return QuantityCalculator{"退貨數量計算"}; });
    forms.add("ipitemrem2", [] { return LineDetails{"進貨明細備註及批號"}; });
    forms.add("ibitemrem2", [] { return LineDetails{"退貨明細備註及批號"}; });
    forms.add("chkinin", [] { return LineImport{"盤點機匯入"}; });
    forms.add("chkinbin", [] { return LineImport{"盤點機匯入"}; });
    forms.add("inpimport", [] { return LineImport{"進貨資料匯入"}; });
    // Headers and lines both have to be the carried-forward tables, or the viewer would pair slips
    // with lines of another set.
    forms.add("hinput", [] {
        return historyViewer("歷史進貨資料", filedIn(inp::table, Filed::carriedForward),
                             filedIn(ipitem::table, Filed::carriedForward));
    });
    forms.add("hinpback", [] {
        return historyViewer("歷史進貨退出資料", filedIn(inpback::table, Filed::carriedForward),
                             filedIn(ibitem::table, Filed::carriedForward));
    });
}

} // namespace qnvex::purchasing
