/*
 * Reports the gross profit of goods sold over a period, as a total per goods item or, where a
 * setting asks for it, line by line, and registers the profit reports' forms. A run builds a query
 * for the sales, and one for the returns where they are netted into totals, then works on the rows
 * it got: unit cost, supplier filter, standard cost, supplier order. The supplier tick and the
 * line-by-line setting are read both by the run and by the choice of layout, so a change to either
 * must be made in both places.
 */
#include "core/settings/printing.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/profit/profit_reports.h"
#include "reports/profit/salesperson_profit.h"
#include "reports/shared/profit.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto bySupplier = logicalColumn("subtot");
constexpr auto costBasis = integerColumn("costkind");

// Numbered from 1 in the order of the form's options for costBasis; an option that is moved or put
// in between must be moved here too.
enum CostBasis { slipCost = 1, standardCost };

// A blank start keeps goods without a main supplier: ofChosenSupplier drops what sorts below the
// start, and nothing sorts below blank.
Range mainSuppliers() {
    Range suppliers = range(key(goods::supno, "主供應商 從", refer::supplier));
    suppliers.from.firstValue = {};
    return suppliers;
}

// Serves sales and returns, each with its own table and columns. The supplier range and list are
// no conditions here: the goods master's supplier and standard cost are brought along with the
// rows, for goodsProfit to use once these are read.
LineQuery linesOf(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& date,
                  const ColumnDef& goodsCode, const ColumnDef& dtgno, const ColumnDef& number) {
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date);
    return {.wanted = criteria.between(outp::tradedate, reached(date, inFileOrder)) &&
                      codeRange(session, criteria, goodsCode, goodsCode, inFileOrder) && criteria.listed(goodsCode) &&
                      inGroups(session, dtgno),
            .goods = {{goods::supno}, {goods::scost}},
            .order = {goodsCode, number},
            // The totals' unit cost is worked out of them.
            .needs = {goodsCode, goods::supno, goods::scost, opitem::cost},
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

/// Within the main-supplier range and on its list; a goods item not on file has a blank main supplier. The criteria
/// are read once for all the rows, a year's goods being many.
std::function<bool(const Row&)> ofChosenSupplier(const Criteria& criteria) {
    const Value from = criteria[goods::supno], to = criteria.end(goods::supno);
    // A blank end means no upper limit. Compared as it stands, it would drop every goods item that
    // has a supplier.
    const bool isOpen = to.toText().isEmpty();
    const QStringList listed = criteria.codes(goods::supno);
    // Captures by value, because the test is called after this function and its locals are gone.
    return [=](const Row& row) {
        const Value supplier = row.value(goods::supno.name).toText();
        // Both ends count: S02 to S05 keeps S02 and S05, and drops a blank supplier, which sorts
        // below S02.
        if (supplier < from || (!isOpen && supplier > to))
            return false;
        // An empty list narrows nothing; a filled one applies on top of the range.
        return listed.isEmpty() || listed.contains(supplier.toText());
    };
}

/// The goods master's standard cost in place of what the lines cost: neither rounded nor taxed.
void atStandardCost(WorkTable& rows) {
    for (Row& row : rows) {
        row.set(opitem::cost, row[goods::scost]);
        // At a standard cost of 12.5, a quantity of 8 costs 100, whatever cost the lines came to.
        row.set(opitem::saleprice2, row[goods::scost] * row[opitem::tradeqty]);
    }
}

Report goodsProfit(Session& session, const Criteria& criteria) {
    // The goods' range is weighed against the lines that the totals read.
    Transaction reading(session.store, Transaction::Mode::read);
    const bool perLine = session.settings[setting::profitSecondFormat];
    ProfitQuery query{.sales = linesOf(session, criteria, opitem::table, opitem::tradedate, opitem::goodno,
                                       opitem::dtgno, opitem::tradeno),
                      .returnCosting = {.zeroAtGoodsCost = true}};
    if (perLine) {
        query.sales.slip = {{outp::salesno}, {outp::sender}};
        // Line by line, the rows follow the slips, so this replaces the goods order set by
        // linesOf.
        query.sales.order = {opitem::tradeno, opitem::line_no};
    } else {
        // A year's goods are tens of thousands of totals in each stretch that the lines are read in.
        query.totalsAsPrinted = true;
        if (netsReturns(session.settings))
            query.returns = linesOf(session, criteria, obitem::table, obitem::tradedate, obitem::goodno, obitem::dtgno,
                                    obitem::tradeno);
    }
    WorkTable rows = perLine ? profitLines(session, criteria, query)
                             : profitTotals(session, criteria, query, {opitem::goodno},
                                            {opitem::saleprice, opitem::tradeqty, opitem::saleprice2});
    if (!perLine) {
        const int priceDecimals = session.decimals().price;
        for (Row& row : rows) {
            const Decimal quantity = row[opitem::tradeqty];
            // A total's unit cost is its cost over its quantity: 100 over 3 at two decimals gives
            // 33.33. A quantity of zero is taken as 1, which avoids the division by zero and
            // leaves the total cost as the unit cost.
            row.set(opitem::cost,
                    (row[opitem::saleprice2] / (quantity.isZero() ? Decimal(1) : quantity)).rounded(priceDecimals));
        }
    }
    rows.removeIf([chosen = ofChosenSupplier(criteria)](const Row& row) { return !chosen(row); });
    // Must come after the unit cost above, which it overwrites. The other way round, a total's
    // standard cost would end up rounded to the price decimals.
    if (criteria[costBasis] == standardCost)
        atStandardCost(rows);
    // Subtotals per supplier need one supplier's goods to stand together. In the line-by-line form
    // this also takes the place of the slip order.
    if (criteria[bySupplier])
        rows.sort({goods::supno, opitem::goodno});
    reading.commit();
    return {.rows = std::move(rows), .variables = {{"cRetcost", returnCostNote(session, query)}}};
}

// The supplier tick goes first: with it, the line-by-line setting still decides what the rows are,
// but no longer the layout.
QString goodsProfitLayout(Session& session, const Criteria& criteria) {
    if (criteria[bySupplier])
        return "rpprofits";
    return session.settings[setting::profitSecondFormat] ? "rprofit1" : "rpprofit";
}

ReportKind goodsProfitReport() {
    return {
        .caption = "銷貨毛利分析表列印",
        .criteria = rows({
            {range(outp::tradedate, "銷售期間 從")},
            {masterdata::goodsRange(opitem::goodno)},
            {mainSuppliers()},
            {masterdata::goodsList(opitem::goodno)},
            {masterdata::supplierList(goods::supno)},
            {check(bySupplier, "依主供應商做小計")},
            {options(costBasis, "成本參考", {"依銷貨單成本", "依貨品檔標準成本"})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = goodsProfitLayout,
        .run = goodsProfit,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerProfitReports(FormRegistry& forms) {
    forms.add("pprofit", goodsProfitReport);
    forms.add("pydprof", departmentYearReport);
    forms.add("pdsalesgood", salespersonGoodsReport);
    forms.add("pctmksales", salespersonCustomerKindsReport);
    forms.add("psaledob", salespersonReturnsReport);
    forms.add("pdayupo", counterSalesReport);
    // The makers of these forms are local to their own source file, so they are registered through
    // its function and not by name here.
    registerSalespersonProfit(forms);
}

} // namespace qnvex::reports
