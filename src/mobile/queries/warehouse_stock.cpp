/*
 * Lists the stock of goods per warehouse. One query joins the stock records to the warehouse and
 * goods tables, and its rows then pass through shownInUnit, which adds the combined name and
 * converts the quantity. The list can be read whole or a page at a time. The condition window and
 * the query screen share field names, under which the entries travel into a
 * WarehouseStockConditions and from there into the query.
 */
#include "mobile/queries/warehouse_stock.h"

#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/query_screen.h"
#include "mobile/queries/stock_rows.h"
#include "mobile/window/companion_window.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"

namespace qnvex::mobile {

// Builds the query without running it. Both ways of reading share it, so a condition added here
// reaches both. It also selects columns that the grid doesn't show, such as the factors and unit
// names, because shownInUnit reads them afterwards.
Query warehouseStockQuery(const WarehouseStockConditions& wanted) {
    // A record whose warehouse or goods has gone is still listed, with their columns blank; ties keep the stored order.
    Query query =
        from(dgoods::table)
            .leftJoin(stock::table, stock::stno == dgoods::stno)
            .leftJoin(goods::table, goods::goodno == dgoods::goodno)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity, stock::stname, goods::goodname, goods::model,
                     goods::size1, goods::listprice, goods::spec, goods::unit, goods::kindno, goods::stocks,
                     goods::supno, goods::pquan1, goods::punit1, goods::pquan2, goods::punit2, goods::stopmark})
            .orderBy({wanted.byBrand ? goods::model : dgoods::goodno});
    const QString code = wanted.code.trimmed();
    // A code of blanks counts as none. With a real code the query ends here, before the lists and
    // the two omit switches, so a stopped item with zero stock is still found by its code.
    if (!code.isEmpty())
        return query.where(dgoods::goodno == code);
    Condition holds = passing(dgoods::goodno, wanted.goods) && passing(dgoods::goodno, wanted.codes) &&
                      passing(goods::model, wanted.brands) && passing(goods::size1, wanted.types) &&
                      passing(goods::kindno, wanted.kinds) && passing(goods::supno, wanted.suppliers) &&
                      passing(goods::stocks, wanted.places);
    // This tests the stored quantity, before any conversion. A stock of 5 whose large-unit factor
    // is 0 stays in the list, though it shows 0 in that unit.
    if (wanted.omitZero)
        holds = holds && dgoods::quantity != Decimal(0);
    if (wanted.omitStopped)
        holds = holds && goods::stopmark != 1;
    return query.where(holds);
}

Paged warehouseStockPages(const WarehouseStockConditions& wanted) {
    // The unit is copied into the lambda, since pages are converted as they are read and `wanted`
    // may be gone by then.
    return {warehouseStockQuery(wanted),
            [unit = wanted.unit](const WorkTable& rows) { return shownInUnit(rows, unit); }};
}

// Fetches the whole list at once, then converts it. With unit "1", a stock of 30 and a pquan1 of
// 12, a row shows 30 / 12 = 2.5 beside the name from punit1.
WorkTable warehouseStock(Session& session, const WarehouseStockConditions& wanted) {
    return shownInUnit(session.store.fetch(warehouseStockQuery(wanted)), wanted.unit);
}

namespace {

// The condition window hands its entries back under these names and the screen reads them by the
// same ones, so both must use these constants.
constexpr auto goodsCodes = textColumn("txtnolist", 250);
constexpr auto brandList = textColumn("txtmodellist", 250);
constexpr auto typeList = textColumn("txtsize1list", 250);
constexpr auto byBrand = logicalColumn("chkbox3");

QueryScreen warehouseStockScreen() {
    return {
        .caption = "營業日報查詢",
        .title = "分倉庫存查詢",
        .key = key(goods::goodno, "貨品", {goods::goodno, "mseekgood"}).width(12),
        .conditionWindow = "mmoresfmtd",
        .conditions = {field(kindList, "類別"), field(supplierList, "廠商"), field(placeList, "位置"),
                       field(goodsCodes, "貨號"), field(brandList, "廠牌"), field(typeList, "型別"),
                       field(unitChoice, "單位"), check(omitZero, "不列印零庫存"), check(omitStopped, "不列印停產"),
                       check(byBrand, "依廠牌排序")},
        .listsGoods = true,
        // Columns stand two or three to a cell, so that every one of them fits either screen beside the goods.
        .columns = {field(dgoods::goodno, "貨品代號").width(10).wide().over({field(namespec, "名稱/規格").width(10)}),
                    field(goods::unit, "單位"),
                    field(dgoods::stno, "庫別代號").width(8).over({field(stock::stname, "庫別名稱").width(8)}),
                    field(dgoods::quantity, "目前庫存")
                        .quantity()
                        .width(9)
                        .over({field(goods::listprice, "標準售價").price().width(9)}),
                    field(goods::model, "廠牌").width(6).over({field(goods::size1, "型別").width(6)})},
        .smallColumns = {field(dgoods::goodno, "貨品代號")
                             .width(8)
                             .wide()
                             .over({field(namespec, "名稱/規格").width(8), field(goods::unit, "單位")}),
                         field(dgoods::stno, "庫別代號").width(8).over({field(stock::stname, "庫別名稱").width(8)}),
                         field(dgoods::quantity, "目前庫存")
                             .quantity()
                             .width(9)
                             .over({field(goods::listprice, "標準售價").price().width(9)}),
                         field(goods::model, "廠牌").width(5).over({field(goods::size1, "型別").width(5)})},
        .query =
            [](Session&, const Criteria& criteria) {
                // The picker's goodsList and the window's goodsCodes stay separate conditions that
                // must both hold: with A and B in one and B and C in the other, only B is listed.
                return warehouseStockPages({.code = criteria[goods::goodno],
                                            .goods = criteria[goodsList],
                                            .codes = criteria[goodsCodes],
                                            .brands = criteria[brandList],
                                            .types = criteria[typeList],
                                            .kinds = criteria[kindList],
                                            .suppliers = criteria[supplierList],
                                            .places = criteria[placeList],
                                            .unit = criteria[unitChoice],
                                            .omitZero = criteria[omitZero],
                                            .omitStopped = criteria[omitStopped],
                                            .byBrand = criteria[byBrand]});
            },
        .clears = true,
    };
}

ConditionWindow warehouseStockConditions(Session& session) {
    // Each button writes its code into the hidden unitChoice field, which has to be in the window
    // for the choice to be handed back. "3" gives the base unit because shownInUnit converts only
    // for "1" and "2".
    const auto unit = [](const char* caption, const char* code) {
        return button(caption, [code](Entry& at) { at.form.set(unitChoice, QString(code)); });
    };
    // The buttons show no mark of the choice; the last one pressed counts. The small screen has them under their label.
    const Item units = beside({field(unitChoice).shownIf(false), unit("大", "1"), unit("中", "2"), unit("小", "3")});
    return {stack({
        codeList(kindList, "貨品類別", "mgkindform"),
        codeList(supplierList, "主供應商", "msupform"),
        codeList(placeList, "存放位置", "mstocksform"),
        isSmallScreen(session.settings) ? stack({label("顯示單位"), units}) : beside({label("顯示單位"), units}),
        check(omitZero, "不列印零庫存"),
        check(omitStopped, "不列印停產"),
        check(byBrand, "依廠牌排序"),
        codeList(goodsCodes, "貨品代號", "mgoodform"),
        codeList(brandList, "貨品廠牌", "mmodelform"),
        codeList(typeList, "貨品型別", "msize1form"),
    })};
}

} // namespace

void registerWarehouseStock(FormRegistry& forms) {
    // Both names make the same screen, as the tile screen adds a "2" to the name on a small
    // display. The third name must match the screen's conditionWindow.
    forms.add("mpdgqty", warehouseStockScreen);
    forms.add("mpdgqty2", warehouseStockScreen);
    forms.add("mmoresfmtd", warehouseStockConditions);
}

} // namespace qnvex::mobile
