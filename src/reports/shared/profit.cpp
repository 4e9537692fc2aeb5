#include "reports/shared/profit.h"

#include "core/settings/printing.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"

#include <algorithm>

namespace qnvex::reports {
namespace {

constexpr auto margin = numberColumn("pqty1", 13, 3);
constexpr auto ofCost = numberColumn("pqty2", 13, 3);
constexpr auto ofProfit = numberColumn("pqty4", 13, 3);

LineQuery withCosting(LineQuery query, const ColumnDef& taxType) {
    query.slip.push_back({taxType});
    query.goods.push_back({goods::notaxmk});
    query.goods.push_back({goods::cost, goodsCost.name});
    query.goods.push_back({goods::goodno, goodsOnFile.name});
    for (const ColumnDef& column : {ColumnDef(opitem::tradeqty), ColumnDef(opitem::saleprice), ColumnDef(opitem::cost),
                                    ColumnDef(opitem::saleprice2), ColumnDef(opitem::exrate), taxType,
                                    ColumnDef(goods::notaxmk), ColumnDef(goodsCost), ColumnDef(goodsOnFile)})
        query.needs.push_back(column);
    return query;
}

std::optional<trade::TaxType> taxTypeOf(int taxmark) {
    switch (taxmark) {
    case 1:
        return trade::TaxType::added;
    case 2:
        return trade::TaxType::included;
    case 3:
        return trade::TaxType::zeroRated;
    default:
        return std::nullopt;
    }
}

} // namespace

bool netsReturns(const Settings& settings) {
    return settings[setting::statisticsDeductReturns];
}

WorkTable profitLines(Session& session, const Criteria& criteria, const ProfitQuery& query) {
    LineQuery sales = withCosting(query.sales, outp::taxmark);
    if (query.salesOfSlip)
        for (const ColumnDef& column : {ColumnDef(outp::amount), ColumnDef(outp::tax)}) {
            sales.slip.push_back({column});
            sales.needs.push_back(column);
        }
    WorkTable lines = soldLines(session, criteria, sales);
    const int salesLines = lines.size();
    // Rows of returns are told from rows of sales by the costs that they took from the goods.
    std::vector<bool> costFromGoods(lines.size(), false);
    if (query.returns) {
        const int priceDecimals = session.decimals().price;
        const ReturnCosting& costing = query.returnCosting;
        WorkTable returned = returnedLines(session, criteria, withCosting(*query.returns, outback::taxmark));
        for (Row& line : returned) {
            line.set(obitem::tradeqty, -line[obitem::tradeqty]);
            Decimal cost = costing.roundedToPrice ? line[obitem::cost].rounded(priceDecimals) : line[obitem::cost];
            const bool fromGoods = costing.atGoodsCost || (costing.zeroAtGoodsCost && cost.isZero());
            if (fromGoods)
                cost = line[goodsCost];
            line.set(obitem::cost, cost);
            costFromGoods.push_back(fromGoods);
        }
        lines.append(returned);
    }
    const bool fillsZeroCosts = query.fillsZeroCosts.value_or(session.settings[setting::zeroCostTakesAverage]);
    const trade::AnalysisTax tax = trade::AnalysisTax::of(session.settings);
    const int decimals = session.decimals().amount;
    for (int index = 0; index < lines.size(); ++index) {
        Row& line = lines[index];
        bool inHome = costFromGoods[index];
        if (fillsZeroCosts && line[opitem::cost].isZero()) {
            line.set(opitem::cost, line[goodsCost]);
            inHome = true;
        }
        const bool goodsOnRecord = !line[goodsOnFile].isEmpty();
        const trade::LineAmounts amounts = trade::analysedAmounts(
            {.quantity = line[opitem::tradeqty],
             .price = line[opitem::saleprice],
             .cost = line[opitem::cost],
             .costInHome = inHome,
             .rate = line[opitem::exrate],
             .taxType = taxTypeOf(line[outp::taxmark]),
             .untaxedGoods = goodsOnRecord ? std::optional<bool>(line[goods::notaxmk] != 0) : std::nullopt,
             .slipAmountAndTax = query.salesOfSlip && index < salesLines
                                     ? std::optional(std::pair(line[outp::amount], line[outp::tax]))
                                     : std::nullopt},
            tax, decimals);
        line.set(opitem::saleprice, amounts.sales);
        line.set(opitem::saleprice2, amounts.cost);
    }
    return lines;
}

Decimal percentOf(const Decimal& part, const Decimal& whole) {
    if (part.isZero() || whole.isZero())
        return 0;
    const Decimal percent = part / whole * 100;
    return whole < 0 ? -percent.abs() : percent;
}

ProfitTotals putPercentages(WorkTable& totals, int decimals) {
    ProfitTotals sum;
    for (const Row& row : totals) {
        sum.sales += row[opitem::saleprice].rounded(decimals);
        sum.cost += row[opitem::saleprice2].rounded(decimals);
        sum.profit += (row[opitem::saleprice] - row[opitem::saleprice2]).rounded(decimals);
    }
    totals = totals.widened({margin, ofCost, ofProfit});
    for (Row& row : totals) {
        const Decimal profit = row[opitem::saleprice] - row[opitem::saleprice2];
        row.set(margin, percentOf(profit, row[opitem::saleprice]).rounded(3));
        row.set(ofCost, percentOf(profit, sum.cost).rounded(3));
        row.set(ofProfit, percentOf(profit, sum.profit).rounded(3));
    }
    return sum;
}

void rankByProfit(WorkTable& totals, ProfitOrder order, bool asItIs) {
    const auto key = [&](const Row& row) {
        if (order == ProfitOrder::byMargin)
            return -row[margin];
        const Decimal sales = row[opitem::saleprice], cost = row[opitem::saleprice2];
        const Decimal profit = sales - cost;
        return !asItIs && sales < 0 && cost < 0 ? profit : -profit;
    };
    std::vector<std::pair<Decimal, int>> keys;
    for (int index = 0; index < totals.size(); ++index)
        keys.emplace_back(key(totals[index]), index);
    std::ranges::stable_sort(keys, {}, &std::pair<Decimal, int>::first);
    WorkTable ranked(totals.shape());
    for (const auto& [_, index] : keys)
        ranked.append(totals[index]);
    totals = std::move(ranked);
}

} // namespace qnvex::reports
