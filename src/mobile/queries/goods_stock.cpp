/*
 * Answers a stock query in one of three ways: a single goods item by its code, the goods items
 * that pass the conditions, or totals by material. Each way gives a query and a function that
 * turns a page of its rows into what is shown, so the same code serves the paged screen and the
 * whole list. Totals are grouped in the store and completed page by page from the goods records,
 * and the conversion to the wanted unit comes last.
 */
#include "mobile/queries/goods_stock.h"

#include "core/settings/system.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/query_screen.h"
#include "mobile/queries/stock_rows.h"
#include "schema/tables/goods.h"

namespace qnvex::mobile {
namespace {

// Both what is fetched of a goods item and the shape of a completed total, so that either kind of
// row can go through the same unit conversion.
const std::vector<ColumnDef> read{goods::goodno,  goods::goodname, goods::spec,     goods::unit,    goods::quantity,
                                  goods::safeqty, goods::scqty,    goods::mpqty,    goods::uniqty,  goods::kindno,
                                  goods::supno,   goods::stocks,   goods::stopmark, goods::mgoodno, goods::mgrate,
                                  goods::pquan1,  goods::punit1,   goods::pquan2,   goods::punit2};

/// What a material's total takes from the material's own record, or blanks where it has none.
const std::vector<ColumnDef> ofMaterial{goods::pquan1,   goods::punit1,  goods::pquan2, goods::punit2, goods::unit,
                                        goods::goodname, goods::safeqty, goods::scqty,  goods::supno};
/// The rest of a material's total comes from the first of its goods items in code order.
constexpr auto firstCode = textColumn("firstno", 20);

// What is left of `read` once the code, the quantity and the material's columns are taken out: 19
// less 2 less 9 gives 8, such as `spec` and `kindno`. A column added to `read` falls in here
// unless it is also put in `ofMaterial`.
std::vector<ColumnDef> ofFirst() {
    std::vector<ColumnDef> columns;
    std::ranges::copy_if(read, std::back_inserter(columns), [](const ColumnDef& column) {
        return column.name != goods::goodno.name && column.name != goods::quantity.name &&
               std::ranges::none_of(ofMaterial, [&](const ColumnDef& taken) { return taken.name == column.name; });
    });
    return columns;
}

/// One row a material, under its code: each goods item counts as the material that it names, or as itself. In the
/// base unit a goods item's stock is so much of the material, rounded to the quantity decimals, before it is added.
Query materialTotals(Session& session, const Condition& holds, bool inBaseUnit) {
    const Term material = sql::choose(goods::mgoodno != QString(), goods::mgoodno, goods::goodno);
    // A rate of zero counts as 1, or the stock would be multiplied away: 5 at a rate of 0.25 adds
    // 1.25 to the material, 5 at a rate of 0 adds 5.
    const Term rate = sql::choose(goods::mgrate == Decimal(0), Decimal(1), goods::mgrate);
    const Term quantity =
        inBaseUnit ? sql::round(goods::quantity * rate, session.settings[setting::quantityDecimals]) : goods::quantity;
    // The conditions test each goods item before it is added. With zero stock omitted, items of 5
    // and -5 both pass, and their material is still listed with 0.
    return from(goods::table)
        .select(
            {{goods::goodno, material}, {goods::quantity, sql::sum(quantity)}, {firstCode, sql::min(goods::goodno)}})
        .where(holds)
        .groupBy({goods::goodno})
        .orderBy({goods::goodno});
}

/// Completes a page of totals from the records of their materials and of their first goods items.
WorkTable completed(Session& session, const WorkTable& totals) {
    // Both codes of every total are gathered first, so that one fetch serves the whole page. They
    // are often the same code, which the map below holds once.
    QStringList codes;
    for (const Row& total : totals)
        codes << total[goods::goodno] << total[firstCode];
    std::map<QString, Row> known;
    for (const Row& row :
         session.store.fetch(from(goods::table).select({read.begin(), read.end()}).where(oneOf(goods::goodno, codes))))
        known.emplace(row[goods::goodno], row);
    WorkTable rows(Shape::of(read));
    // Stands in for a code without a record. `of` returns a reference to it or into `known`, so
    // neither may change while the rows are filled.
    const Row blank(rows.shape());
    const auto of = [&](const QString& code) -> const Row& {
        const auto found = known.find(code);
        return found == known.end() ? blank : found->second;
    };
    // The two column lists share no column and leave out the code and quantity set first, so
    // neither copy overwrites another's values. A material without a record of its own gets a
    // blank name and unit, not those of its first goods item.
    for (const Row& total : totals)
        rows.append()
            .set(goods::goodno, total[goods::goodno])
            .set(goods::quantity, total[goods::quantity])
            .copyFrom(of(total[firstCode]), ofFirst())
            .copyFrom(of(total[goods::goodno]), ofMaterial);
    return rows;
}

} // namespace

Paged goodsStockPages(Session& session, const StockConditions& wanted) {
    // The order by code is also what lets a reader of pages go on from the last row read.
    Query query = from(goods::table).select({read.begin(), read.end()}).orderBy({goods::goodno});
    // The unit is copied, as pages are shown after `wanted` may be gone.
    const auto inUnit = [unit = wanted.unit](const WorkTable& rows) { return shownInUnit(rows, unit); };
    // A code settles the query here, before the conditions, the omissions and `byMaterial` are
    // looked at.
    if (const QString code = wanted.code.trimmed(); !code.isEmpty())
        return {query.where(goods::goodno == code), inUnit};
    Condition holds = passing(goods::goodno, wanted.goods) && passing(goods::kindno, wanted.kinds) &&
                      passing(goods::supno, wanted.suppliers) && passing(goods::stocks, wanted.places);
    if (wanted.omitZero)
        holds = holds && goods::quantity != Decimal(0);
    if (wanted.omitStopped)
        holds = holds && goods::stopmark != 1;
    if (!wanted.byMaterial)
        return {query.where(holds), inUnit};
    // Only the base unit applies the material rates; for "1" and "2" the stocks are added as they
    // stand. The totals carry just three columns, so they are completed before the unit is
    // applied. The session is held by reference and has to outlive the pages.
    return {materialTotals(session, holds, wanted.unit != "1" && wanted.unit != "2"),
            [&session, inUnit](const WorkTable& totals) { return inUnit(completed(session, totals)); }};
}

WorkTable goodsStock(Session& session, const StockConditions& wanted) {
    return wholeList(session.store, {goodsStockPages(session, wanted)});
}

namespace {

// Used by the screen and its condition window alike, since the answer is carried over by column
// name.
constexpr auto byMaterial = logicalColumn("chkbox3");

Field counter(const ColumnDef& column, const QString& caption) {
    return field(column, caption).quantity().width(9);
}

QueryScreen goodsStockScreen() {
    return {
        .caption = "貨品庫存查詢",
        .title = "貨品庫存查詢",
        .key = key(goods::goodno, "貨品", {goods::goodno, "mseekgood"}).width(12),
        .conditionWindow = "mmoresfmt",
        .conditions = {field(kindList, "類別"), field(supplierList, "廠商"), field(placeList, "位置"),
                       field(unitChoice, "單位"), check(omitZero, "不列印零庫存"), check(omitStopped, "不列印停產"),
                       check(byMaterial, "原料貨號合計")},
        .listsGoods = true,
        // Columns stand two or three to a cell, so that every one of them fits either screen beside the goods.
        .columns = {field(goods::goodno, "貨品代號").width(10).wide().over({field(namespec, "名稱/規格").width(10)}),
                    field(goods::unit, "單位"),
                    counter(goods::quantity, "目前庫存").over({counter(goods::safeqty, "安全庫存")}),
                    counter(goods::scqty, "訂單庫存").over({counter(goods::mpqty, "多採庫存")}),
                    counter(goods::uniqty, "在途庫存")},
        .smallColumns = {field(goods::goodno, "貨品代號")
                             .width(10)
                             .wide()
                             .over({field(namespec, "名稱/規格").width(10), field(goods::unit, "單位")}),
                         counter(goods::quantity, "目前庫存")
                             .over({counter(goods::safeqty, "安全庫存"), counter(goods::scqty, "訂單庫存")}),
                         counter(goods::mpqty, "多採庫存").over({counter(goods::uniqty, "在途庫存")})},
        .query =
            [](Session& session, const Criteria& criteria) {
                // The screen blanks its key and conditions once it has gathered the criteria, so
                // the query has to rely on these values and not on the form.
                return goodsStockPages(session, {.code = criteria[goods::goodno],
                                                 .goods = criteria[goodsList],
                                                 .kinds = criteria[kindList],
                                                 .suppliers = criteria[supplierList],
                                                 .places = criteria[placeList],
                                                 .unit = criteria[unitChoice],
                                                 .omitZero = criteria[omitZero],
                                                 .omitStopped = criteria[omitStopped],
                                                 .byMaterial = criteria[byMaterial]});
            },
        .clears = true,
    };
}

ConditionWindow goodsStockConditions() {
    // The field is read-only, so these buttons are how a unit is picked in this window. "3" is
    // neither "1" nor "2" and so asks for the base unit.
    const auto unit = [](const char* caption, const char* code) {
        Command choose = button(caption, [code](Entry& at) { at.form.set(unitChoice, QString(code)); });
        choose.look = Command::Look::small;
        return choose;
    };
    return {stack({
        codeList(kindList, "貨品類別", "mgkindform"),
        codeList(supplierList, "廠商代號", "msupform"),
        codeList(placeList, "存放位置", "mstocksform"),
        beside({field(unitChoice, "顯示單位").readOnly(), unit("大", "1"), unit("中", "2"), unit("小", "3")}),
        check(omitZero, "不列印零庫存"),
        check(omitStopped, "不列印停產"),
        check(byMaterial, "原料貨號合計"),
    })};
}

} // namespace

// Two names open the same screen, and the last is the one that its `conditionWindow` asks for.
void registerGoodsStock(FormRegistry& forms) {
    forms.add("mpgqty", goodsStockScreen);
    forms.add("mpgqty2", goodsStockScreen);
    forms.add("mmoresfmt", goodsStockConditions);
}

} // namespace qnvex::mobile
