#include "trade/amounts/analysis.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"

namespace qnvex::trade {

AnalysisTax AnalysisTax::of(const Settings& settings) {
    return {.withTax = settings[setting::analysesIncludeTax], .byGoods = settings[setting::taxByGoods]};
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

} // namespace qnvex::trade
