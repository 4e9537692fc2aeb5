#include "trade/amounts/analysis.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"

namespace qnvex::trade {

AnalysisTax AnalysisTax::of(const Settings& settings) {
    return {.withTax = settings[setting::analysesIncludeTax], .byGoods = settings[setting::taxByGoods]};
}

AnalysisTax AnalysisTax::ofSlips(const Settings& settings) {
    return {.withTax = settings[setting::analysesIncludeTax]};
}

LineAmounts analysedAmounts(const AnalysedLine& line, const AnalysisTax& tax, int decimals) {
    const Decimal rate = line.rate.isZero() ? Decimal(1) : line.rate;
    // Under 5:394 only goods known to be taxed take part; otherwise every line does.
    const bool taxed = !tax.byGoods || line.untaxedGoods == false;
    const auto& slip = line.slipAmountAndTax;
    Decimal sales = (slip ? slip->first : line.quantity * line.price) * rate;
    Decimal cost = line.quantity * line.cost * (line.costInHome ? Decimal(1) : rate);
    if (!tax.withTax) {
        if (line.taxType == TaxType::included && taxed)
            sales = sales / withTax;
    } else {
        if (line.taxType == TaxType::added && taxed)
            sales = slip ? (slip->first + slip->second) * rate : sales * withTax;
        if (taxed)
            cost = cost * withTax;
    }
    return {sales.rounded(decimals), cost.rounded(decimals)};
}

LineAmountTerms analysedAmountTerms(const AnalysedTerms& line, const AnalysisTax& tax, int decimals) {
    const Term rate = sql::choose(line.rate != 0, line.rate, Decimal(1));
    const Condition taxed = tax.byGoods ? line.taxedGoods : Condition();
    const auto& slip = line.slipAmountAndTax;
    const Term sold = (slip ? slip->first : line.quantity * line.price) * rate;
    Term sales = sold;
    Term cost = line.quantity * line.cost * (line.costInHome ? sql::choose(*line.costInHome, Decimal(1), rate) : rate);
    // The slip's tax marks as taxTypeOf() reads them: 1 added, 2 included.
    if (!tax.withTax) {
        sales = sql::choose(line.taxmark == 2 && taxed, sold / withTax, sold);
    } else {
        sales =
            sql::choose(line.taxmark == 1 && taxed, slip ? (slip->first + slip->second) * rate : sold * withTax, sold);
        cost = sql::choose(taxed, cost * withTax, cost);
    }
    return {sql::round(sales, decimals), sql::round(cost, decimals)};
}

Decimal lineSalesAmount(SalesAmountRule rule, const AnalysedLine& line, const AnalysisTax& tax, int decimals) {
    const Decimal amount = lineAmount(line.quantity, line.price, decimals, line.rate.isZero() ? Decimal(1) : line.rate);
    if (rule == SalesAmountRule::lineAlone)
        return amount;
    const bool taxed = !tax.byGoods || line.untaxedGoods == false;
    if (taxed && !tax.withTax && line.taxType == TaxType::included)
        return amount / withTax;
    if (taxed && tax.withTax && line.taxType == TaxType::added)
        return amount * withTax;
    return amount;
}

namespace {

Decimal inHome(const Decimal& amount, const AnalysedSlip& slip, int decimals) {
    return (amount * (slip.rate.isZero() ? Decimal(1) : slip.rate)).rounded(decimals);
}

} // namespace

Decimal analysedSlipAmount(const AnalysedSlip& slip, const AnalysisTax& tax, int decimals) {
    if (tax.withTax)
        return inHome(slip.total, slip, decimals);
    return inHome(slip.taxType == TaxType::included ? slip.amount / withTax : slip.amount, slip, decimals);
}

Decimal salesFigure(const AnalysedSlip& slip, int decimals) {
    return inHome(slip.taxType == TaxType::included ? slip.total / withTax : slip.total, slip, decimals);
}

} // namespace qnvex::trade
