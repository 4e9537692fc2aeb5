// Reports of the stock that the goods records hold, over all warehouses.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"
#include "stockdocs/goods_rows.h"
#include "stockdocs/refusals.h"
#include "stockdocs/reports/reports.h"
#include "stockdocs/shared/criteria.h"
#include "trade/amounts/cost.h"

namespace qnvex::stockdocs {
namespace {

using namespace goods;
using masterdata::categoryBox;
using masterdata::goodsList;

// Answers of the forms below, not columns of the goods: `location` is compared with the item's
// `stocks`, and `format` counts from 1.
constexpr auto byMaterial = logicalColumn("bymaterial");
constexpr auto location = textColumn("location", 40);
constexpr auto valueFormat = integerColumn("format");
constexpr auto shortfall = numberColumn("shortfall", 13);

// A left join, so that an item whose supplier is not on file still comes out, without a name.
Query withSuppliers() {
    return from(table).leftJoin(sup::table, sup::supno == supno).alsoSelect({sup::supname});
}

/// What the code below reads of an item, whatever its layout reads.
const std::vector<ColumnDef> counted{goodno, quantity, stopmark, gwunit, unit};

/// The items that the criteria choose, with those columns that the layout or `needs` read.
Query chosenItems(const Criteria& criteria, const Query& items, std::vector<ColumnDef> needs) {
    // `needs` is the function's own copy, so the caller's list stays as it was. A column may end
    // up in it twice, as `unit` does when `fromMaterial` was added before.
    needs.insert(needs.end(), counted.begin(), counted.end());
    return criteria.narrowed(items.orderBy({goodno}), needs);
}

Condition chosenOfCategory(const Criteria& criteria) {
    return chosenGoods(criteria, goodno) && criteria.equals(kindno);
}

/// Only an empty selection is refused. One that these two answers empty prints without rows.
WorkTable wantedOf(WorkTable items, const Criteria& criteria) {
    if (items.empty())
        throw Refusal(refusals::noSuchData, BoxKind::stop);
    // goodsStock totals by material before it calls this, so there a zero is judged on the total:
    // two items of one material with 5 and -5 make a single zero row.
    dropUnwantedZeros(criteria, items);
    dropUnwantedStopped(criteria, items);
    return items;
}

/// What an item counted as its raw material takes from that.
const std::vector<ColumnDef> fromMaterial{pquan1,   punit1,  pquan2, punit2, unit,
                                          goodname, safeqty, scqty,  supno,  sup::supname};

/// Counts each item as its raw material.
WorkTable materialTotals(Session& session, WorkTable items) {
    // All goods are read, not just the chosen ones, because a chosen item's raw material may
    // itself lie outside the criteria.
    const GoodsRows materials(
        session.store.fetch(withSuppliers().select({fromMaterial.begin(), fromMaterial.end()}).alsoSelect({goodno})));
    const int places = session.decimals().quantity;
    for (Row& item : items) {
        // The number is set first, and the lookup then reads it back as the material's. An item
        // that names no material keeps its own number and columns, and so falls into one total
        // with the items made from it.
        if (!item[mgoodno].isEmpty())
            item.set(goodno, item[mgoodno]).copyFrom(materials[item[goodno]], fromMaterial);
        // The rate is the item's own, as `fromMaterial` leaves it alone, and a rate of 0 counts as
        // 1: 12 at a rate of 0.5 become 6, while 12 at a rate of 0 stay 12. Each item is rounded
        // before the sum, so the total is one of rounded amounts.
        item.set(quantity, (item[quantity] * (item[mgrate].isZero() ? 1 : item[mgrate])).rounded(places));
    }
    return items.totals({goodno}, {quantity});
}

Report goodsStock(Session& session, const Criteria& criteria) {
    const QString place = criteria[location].trimmed();
    const Condition wanted = chosenOfCategory(criteria) && criteria.equals(supno);
    const PrintedUnit printed(criteria);
    // Each later step reads columns that must be fetched here: the unit conversion those of
    // `reads`, the place filter `stocks`, and materialTotals `mgoodno` and `mgrate`.
    std::vector<ColumnDef> needs = printed.reads();
    needs.insert(needs.end(), {kindno, stocks, mgoodno, mgrate});
    // materialTotals writes the material's values over these, so the rows need to have them.
    if (criteria[byMaterial])
        needs.insert(needs.end(), fromMaterial.begin(), fromMaterial.end());
    WorkTable items =
        session.store.fetch(chosenItems(criteria, withSuppliers().where(wanted), needs).orderBy({goodno, kindno}));
    // Compared whole, with the blanks around both sides cut off; a blank answer keeps every item.
    // It looks at the item's own place before any totalling, so a material's total takes in just
    // the items kept there.
    items.removeIf([&](const Row& item) { return !place.isEmpty() && item[stocks].trimmed() != place; });
    // Items have taken their materials' numbers by now, so the order they were fetched in no
    // longer holds and they are sorted again.
    if (criteria[byMaterial]) {
        items = materialTotals(session, std::move(items));
        items.sort({goodno});
    }
    // Converted after the totals, which add up quantities as stored and bring in the material's
    // own units.
    for (Row& item : items)
        printed.convert(item);
    return {.rows = wantedOf(std::move(items), criteria), .variables = {{"cUnit", printed.caption()}}};
}

ReportKind goodsStockReport() {
    // Totals by material are printed in the base unit, so these two handlers keep the answers
    // apart: another unit clears the tick, and the tick brings back the base unit. They don't set
    // each other off in a circle, since each acts just on the value that the other never sets.
    const auto leaveMaterials = [](Entry& at) {
        if (at.row[unitLevel] != baseUnitLevel)
            at.form.set(byMaterial, false);
    };
    const auto takeBaseUnit = [](Entry& at) {
        if (at.row[byMaterial])
            at.form.set(unitLevel, baseUnitLevel);
    };
    // `printsEmpty` goes with wantedOf, which refuses an empty selection itself and lets through
    // one that the zero and stopped answers have emptied.
    return {
        .caption = "貨品庫存報表列印",
        .criteria = rows({
            {goodsRange()},
            {goodsList(goodno)},
            {blankForAll(categoryBox("貨品類別"))},
            {beside({supplierBox("廠商代號"), masterdata::supplierName()})},
            {blankForAll(field(location, "存放位置"))},
            {beside(
                {unitLevels().onChange(leaveMaterials), check(byMaterial, "以原料貨號合計").onChange(takeBaseUnit)})},
            {yesOrNo(printsZeros, "庫存為零是否列印")},
            {yesOrNo(printsStopped, "停產是否列印")},
        }),
        .layout = "rpgqty",
        .run = goodsStock,
        .printsEmpty = true,
    };
}

Report stockInThreeUnits(Session& session, const Criteria& criteria) {
    WorkTable items = session.store.fetch(
        chosenItems(criteria, withSuppliers().where(chosenOfCategory(criteria)), {cost, listprice}));
    for (Row& item : items)
        item.set(gwunit, item[unit]);
    // wantedOf gets a copy here, not the table itself as in goodsStock, because the two sums
    // further down still read `items`.
    return {.rows = wantedOf(items, criteria),
            .variables = {{"cUnit", ""},
                          {"cUnit1", "大單位數量"},
                          {"cUnit2", "中單位數量"},
                          {"cUnit3", "單位數量"},
                          {"nTotcost", items.sum(cost)},
                          {"nTotprice", items.sum(listprice)}}};
}

ReportKind threeUnitReport() {
    return {
        .caption = "貨品三單位庫存表",
        .criteria = rows({
            {goodsRange()},
            {goodsList(goodno)},
            {categoryBox("貨品類別")},
            {computed(textColumn("units", 12), "單位種類", [](Entry&) { return "貨品三單位"; })},
            {yesOrNo(printsZeros, "庫存為零是否列印")},
            {yesOrNo(printsStopped, "停產是否列印")},
        }),
        .layout = "rpgqty3",
        .run = stockInThreeUnits,
        .printsEmpty = true,
    };
}

// An empty result is not refused here but left to `whenEmpty` of the form, which has no question
// about stopped goods either.
Report stockValue(Session& session, const Criteria& criteria) {
    WorkTable items =
        session.store.fetch(chosenItems(criteria, from(table).where(chosenOfCategory(criteria)), {cost, scost}));
    dropUnwantedZeros(criteria, items);
    // The settings decide which column the stock is valued at. Its value is put into `cost` of the
    // fetched rows, so that the layouts can read one column whatever the setting.
    const Column<Decimal>& valuedAt = trade::stockValueCost(session.settings);
    for (Row& item : items)
        item.set(cost, item[valuedAt]);
    return {.rows = std::move(items), .variables = {{"cCosdec", session.settings[setting::stockValueDecimals]}}};
}

ReportKind stockValueReport() {
    // In the order of the options of `format`, which count from 1: the third, 重量表, gives
    // layouts[2], "rpdgtotgw". A new option needs its layout at the same place.
    static constexpr const char* layouts[] = {"rpdgtot", "rpdgtot1", "rpdgtotgw"};
    return {
        .caption = "庫存總值明細表",
        .criteria = rows({
            {goodsRange()},
            {goodsList(goodno)},
            {categoryBox("貨品類別")},
            {yesOrNo(printsZeros, "列印零庫存")},
            {options(valueFormat, "列印格式", {"貨品名稱", "貨品名稱+規格", "重量表"})},
        }),
        .layout = [](Session&, const Criteria& criteria) { return layouts[criteria[valueFormat] - 1]; },
        .run = stockValue,
        .whenEmpty = {BoxKind::stop, refusals::noData},
    };
}

Report belowSafetyStock(Session& session, const Criteria& criteria) {
    // The difference is worked out in the query from the quantity on the goods record. With 7 in
    // stock and a safety stock of 10 it is 3, so the item is listed for an answer of 3 and left
    // out for 4.
    return {.rows = session.store.fetch(from(table)
                                            .select({goodno, goodname, spec, quantity, safeqty})
                                            .where(chosenGoods(criteria, goodno))
                                            .where(safeqty - quantity >= criteria[shortfall])
                                            .orderBy({goodno}))};
}

ReportKind safetyStockReport() {
    return {
        .caption = "貨品安全庫存明細表列印",
        .criteria = stack({
            label("過慮條件:庫存數小於安全存量數"),
            rows({
                {beside({field(shortfall, "不足數量").quantity(), label("(0表庫存數小於安全庫存數所有貨品)")})},
                {goodsRange()},
                {goodsList(goodno)},
            }),
        }),
        .layout = "rpgsaftqty",
        .run = belowSafetyStock,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerGoodsStockReports(FormRegistry& forms) {
    forms.add("pgqty", goodsStockReport);
    forms.add("pgqty3", threeUnitReport);
    forms.add("pdgtot", stockValueReport);
    forms.add("pgsaftqty", safetyStockReport);
}

} // namespace qnvex::stockdocs
