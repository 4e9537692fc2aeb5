// Reports of the stock in each warehouse.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "stockdocs/refusals.h"
#include "stockdocs/reports/reports.h"
#include "stockdocs/reports/stock_rows.h"
#include "stockdocs/shared/criteria.h"
#include "trade/amounts/cost.h"

namespace qnvex::stockdocs {
namespace {

using namespace goods;
using dgoods::stno;
using masterdata::goodsList;

// What the user types here is looked for within the column stocks of goods, see selectedStock.
constexpr auto location = textColumn("location", 40);
constexpr auto withPrices = logicalColumn("withprices");
constexpr auto byBrand = logicalColumn("bybrand");
constexpr auto byName = logicalColumn("byname");
// Besides choosing the source of the stock, this decides when zero rows are dropped and whether
// the category is handed to the layout.
constexpr auto recomputes = logicalColumn("recompute");
constexpr auto byPrice = logicalColumn("byprice");
constexpr auto endDate = dateColumn("enddate");
constexpr auto printsCost = integerColumn("printcost");
constexpr auto printsPrice = integerColumn("printprice");

Range warehouseRange() {
    return range(stno, "庫別代號 從", refer::warehouse);
}

WorkTable selectedStock(Session& session, const Criteria& criteria) {
    trade::MovementFilter filter = goodsFilter(criteria);
    filter.fromWarehouse = criteria[stno];
    filter.toWarehouse = criteria.end(stno);
    // Matters to recomputed stock only, as the stored counters take no account of dates. The value
    // is passed even while its field is hidden.
    filter.until = criteria[endDate];
    // These tests need columns of goods. While the condition admits everything, codes that goods
    // lacks are listed with blanks; as soon as it narrows, they are left out.
    const Condition ofGoods = criteria.equals(kindno) && criteria.equals(supno) &&
                              criteria.contains(location, stocks) && criteria.contains(size1) &&
                              criteria.contains(model);
    // The choice yields a function pointer, through which default arguments do not apply, so all
    // three must be given.
    return (criteria[recomputes] ? recomputedStock : storedStock)(session, filter, ofGoods);
}

Report warehouseStock(Session& session, const Criteria& criteria) {
    WorkTable stock = selectedStock(session, criteria);
    // Has to come before the grouping by price, which leaves no single goods item in a row to be
    // tested.
    dropUnwantedStopped(criteria, stock);
    // Recomputed stock is tested for zero in base units, stored stock in the printed unit.
    if (criteria[recomputes])
        dropUnwantedZeros(criteria, stock);
    const PrintedUnit printed(criteria);
    // Adds up the goods of a warehouse that share a list price: quantities 3 and 5 at price 100
    // become one row of 8. The unit conversion belongs to the other branch alone.
    if (criteria[byPrice]) {
        stock = stock.totals({stno, listprice}, {quantity});
    } else {
        // Brand goes before name if both are set. The goods code and warehouse then settle ties,
        // which keeps an item's warehouses together.
        stock.sort({criteria[byBrand] ? model : criteria[byName] ? nameOrder : goodno, goodno, stno});
        // The price is set before convert runs, as it is part of that call's argument. A price of
        // 5 with a factor of 12 becomes 60 for the printed unit.
        for (Row& row : stock)
            printed.convert(row.set(listprice, row[listprice] * printed.factor(row)));
    }
    if (!criteria[recomputes])
        dropUnwantedZeros(criteria, stock);

    const QString category = criteria.isFilled(kindno) ? criteria[kindno] : "全部";
    return {.rows = std::move(stock),
            .variables = {{"cUnit", printed.caption()},
                          {"cKindno", criteria[recomputes] ? QString() : category},
                          {"dEnddate", criteria[endDate]}}};
}

// Keeps the boxes consistent with each other, so that warehouseStock and warehouseLayout meet only
// combinations that they handle. Price mode and the detailed list exclude each other, and so do
// the two sort orders.
Item modeBoxes() {
    const auto isDetailed = [](Entry& at) { return !at.row[byPrice]; };
    // The column is captured by value, since the handler is called after modeBoxes has returned.
    const auto unticks = [](Column<bool> other) { return [other](Entry& at) { at.form.set(other, false); }; };
    // Recalculation follows the price box, ticked and cleared with it, and its own box is disabled
    // in price mode. So grouping by price is done on recomputed stock.
    const auto switchMode = [](Entry& at) {
        at.form.set(recomputes, at.row[byPrice]);
        // These boxes are disabled in price mode, where the user could not untick them. They are
        // cleared on leaving it too.
        for (const auto& box : {withPrices, byBrand, byName})
            at.form.set(box, false);
    };
    return stack({
        beside({check(withPrices, "列印標準售價").enabledIf(isDetailed),
                check(byBrand, "依廠牌排序").enabledIf(isDetailed).onChange(unticks(byName)),
                check(byName, "依貨品名稱排序").enabledIf(isDetailed).onChange(unticks(byBrand))}),
        beside({check(byPrice, "參考標準價格").onChange(switchMode),
                check(recomputes, "重新計算").enabledIf(isDetailed),
                field(endDate, "止日")
                    .initially([](Session& session) { return Value(session.today()); })
                    .shownIf([](Entry& at) { return at.row[recomputes]; })}),
    });
}

// Price mode is asked first and wins over the list with prices.
QString warehouseLayout(Session&, const Criteria& criteria) {
    return criteria[byPrice] ? "rpdgqty3" : criteria[withPrices] ? "rpdgqty2" : "rpdgqty";
}

ReportKind warehouseStockReport() {
    return {
        .caption = "貨品分倉庫存列印",
        .criteria = rows({
            {goodsRange()},
            {goodsList(goodno)},
            {warehouseRange()},
            {masterdata::categoryBox("貨品類別"), supplierBox("主供應商")},
            {field(model, "貨品廠牌"), field(size1, "貨品型別")},
            {field(location, "存放位置"), unitLevels()},
            {yesOrNo(printsZeros, "零庫存列印"), yesOrNo(printsStopped, "列印停產")},
            {modeBoxes()},
        }),
        .layout = warehouseLayout,
        .run = warehouseStock,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

// Starts from the warehouse counters, so a counter whose code goods lacks still gives a row, with
// the joined columns blank. For the same reason the choice and the order use the code in dgoods.
// The cost expression depends on the settings.
Report warehouseValue(Session& session, const Criteria& criteria) {
    WorkTable stock =
        session.store.fetch(from(dgoods::table)
                                .leftJoin(table, goodno == dgoods::goodno)
                                .alsoSelect({{cost, trade::stockValueCost(session.settings)}, listprice, goodname})
                                .where(chosenGoods(criteria, dgoods::goodno) && criteria.range(stno))
                                .orderBy({stno, dgoods::goodno}));
    // The query brings zero rows as well; the form's answer on zeros is applied here.
    dropUnwantedZeros(criteria, stock);
    // Cost and price are in the rows whatever was answered; the answers go along only as
    // variables.
    return {.rows = std::move(stock),
            .variables = {{"lnCost", criteria[printsCost]},
                          {"lnPrice", criteria[printsPrice]},
                          {"lnZero", criteria[printsZeros]}}};
}

ReportKind warehouseValueReport() {
    return {
        .caption = "分倉庫存總值列印",
        .criteria = rows({
            {goodsRange()},
            {goodsList(goodno)},
            {warehouseRange()},
            {yesOrNo(printsCost, "成本是否列印")},
            {yesOrNo(printsPrice, "訂價是否列印")},
            {yesOrNo(printsZeros, "庫存為零是否列印")},
        }),
        .layout = "rpsgood",
        .run = warehouseValue,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

// The functions themselves are registered; no report kind is built at this point.
void registerWarehouseStockReports(FormRegistry& forms) {
    forms.add("pdgqty", warehouseStockReport);
    forms.add("psgood", warehouseValueReport);
}

} // namespace qnvex::stockdocs
