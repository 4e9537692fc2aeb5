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

namespace {

/// What turns the lines of one run into amounts.
class Costing {
public:
    Costing(Session& session, const ProfitQuery& query)
        : query_(query), tax_(trade::AnalysisTax::of(session.settings)), decimals_(session.decimals().amount),
          priceDecimals_(session.decimals().price),
          fillsZeroCosts_(query.fillsZeroCosts.value_or(session.settings[setting::zeroCostTakesAverage])) {}

    LineQuery sales() const {
        LineQuery sales = withCosting(query_.sales, outp::taxmark);
        if (query_.salesOfSlip)
            for (const ColumnDef& column : {ColumnDef(outp::amount), ColumnDef(outp::tax)}) {
                sales.slip.push_back({column});
                sales.needs.push_back(column);
            }
        return sales;
    }
    LineQuery returns() const { return withCosting(*query_.returns, outback::taxmark); }

    void sold(Row& line) const { amounts(line, false, query_.salesOfSlip); }

    void returned(Row& line) const {
        const ReturnCosting& costing = query_.returnCosting;
        line.set(obitem::tradeqty, -line[obitem::tradeqty]);
        Decimal cost = costing.roundedToPrice ? line[obitem::cost].rounded(priceDecimals_) : line[obitem::cost];
        const bool fromGoods = costing.atGoodsCost || (costing.zeroAtGoodsCost && cost.isZero());
        if (fromGoods)
            cost = line[goodsCost];
        line.set(obitem::cost, cost);
        amounts(line, fromGoods, false);
    }

private:
    void amounts(Row& line, bool costFromGoods, bool ofSlip) const {
        bool inHome = costFromGoods;
        if (fillsZeroCosts_ && line[opitem::cost].isZero()) {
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
             .slipAmountAndTax = ofSlip ? std::optional(std::pair(line[outp::amount], line[outp::tax])) : std::nullopt},
            tax_, decimals_);
        line.set(opitem::saleprice, amounts.sales);
        line.set(opitem::saleprice2, amounts.cost);
    }

    const ProfitQuery& query_;
    trade::AnalysisTax tax_;
    int decimals_;
    int priceDecimals_;
    bool fillsZeroCosts_;
};

} // namespace

WorkTable profitLines(Session& session, const Criteria& criteria, const ProfitQuery& query) {
    const Costing costing(session, query);
    WorkTable lines = soldLines(session, criteria, costing.sales());
    for (Row& line : lines)
        costing.sold(line);
    if (query.returns) {
        WorkTable returned = returnedLines(session, criteria, costing.returns());
        for (Row& line : returned)
            costing.returned(line);
        lines.append(returned);
    }
    return lines;
}

void forEachProfitLine(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::function<void(const Row&)>& visit) {
    const Costing costing(session, query);
    Transaction reading(session.store, Transaction::Mode::read);
    forEachSoldLine(session, criteria, costing.sales(), [&](Row& line) {
        costing.sold(line);
        visit(line);
    });
    if (query.returns)
        forEachReturnedLine(session, criteria, costing.returns(), [&](Row& line) {
            costing.returned(line);
            visit(line);
        });
    reading.commit();
}

WorkTable profitTotals(Session& session, const Criteria& criteria, const ProfitQuery& query,
                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) {
    RunningTotals totals(keys, sums.empty() ? std::vector<ColumnDef>{opitem::saleprice, opitem::saleprice2} : sums);
    forEachProfitLine(session, criteria, query, [&](const Row& line) { totals.add(line); });
    return std::move(totals).result();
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
