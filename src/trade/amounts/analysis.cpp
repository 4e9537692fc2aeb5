#include "trade/amounts/analysis.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "trade/amounts/values_or_terms.h"

namespace qnvex::trade {

AnalysisTax AnalysisTax::of(const Settings& settings) {
    return {.withTax = settings[setting::analysesIncludeTax], .byGoods = settings[setting::taxByGoods]};
}

AnalysisTax AnalysisTax::ofSlips(const Settings& settings) {
    return {.withTax = settings[setting::analysesIncludeTax]};
}

namespace {

// The analyses' rule for a line, once, over either kind of arithmetic (values_or_terms.h).

/// What the rule reads of a line.
template <class Number, class Truth>
struct Facts {
    Number quantity, price, cost;
    Truth costInHome;
    /// The slip's rate, which counts where it is `given`, not 0; the rule takes 1 otherwise.
    Number rate;
    Truth rateGiven;
    /// The slip's price includes the tax, or the tax is added to it.
    Truth included, added;
    /// Where the settings count the tax of taxed goods alone: the goods item is on file and taxed.
    Truth taxedGoods;
    const std::optional<std::pair<Number, Number>>& slipAmountAndTax;
};

template <class Number, class Truth>
std::pair<Number, Number> amountsOf(const Facts<Number, Truth>& line, const AnalysisTax& tax, int decimals) {
    const Number one = Number(Decimal(1));
    const Number rate = chosen(
        line.rateGiven, [&] { return line.rate; }, [&] { return one; });
    // Under 5:394 only goods known to be taxed take part; otherwise every line does.
    const Truth taxed = tax.byGoods ? line.taxedGoods : always<Truth>();
    const auto& slip = line.slipAmountAndTax;
    const Number sold = (slip ? slip->first : line.quantity * line.price) * rate;
    Number sales = sold;
    Number cost = line.quantity * line.cost *
                  chosen(
                      line.costInHome, [&] { return one; }, [&] { return rate; });
    if (!tax.withTax) {
        sales = chosen(
            line.included && taxed, [&] { return sold / withTax; }, [&] { return sold; });
    } else {
        sales = chosen(
            line.added && taxed, [&] { return slip ? (slip->first + slip->second) * rate : sold * withTax; },
            [&] { return sold; });
        cost = chosen(
            taxed, [&] { return cost * withTax; }, [&] { return cost; });
    }
    return {roundedTo(sales, decimals), roundedTo(cost, decimals)};
}

/// A line's sales amount by a rule other than the analyses': its amount in home currency, rounded first, with the tax
/// then taken off or put on as the analyses would, not rounded again.
template <class Number, class Truth>
Number lineSalesOf(SalesAmountRule rule, const Facts<Number, Truth>& line, const AnalysisTax& tax, int decimals) {
    const Number rate = chosen(
        line.rateGiven, [&] { return line.rate; }, [&] { return Number(Decimal(1)); });
    const Number amount = roundedTo(line.quantity * line.price * rate, decimals);
    if (rule == SalesAmountRule::lineAlone)
        return amount;
    const Truth taxed = tax.byGoods ? line.taxedGoods : always<Truth>();
    if (!tax.withTax)
        return chosen(
            line.included && taxed, [&] { return amount / withTax; }, [&] { return amount; });
    return chosen(
        line.added && taxed, [&] { return amount * withTax; }, [&] { return amount; });
}

Facts<Decimal, bool> factsOf(const AnalysedLine& line) {
    return {.quantity = line.quantity,
            .price = line.price,
            .cost = line.cost,
            .costInHome = line.costInHome,
            .rate = line.rate,
            .rateGiven = !line.rate.isZero(),
            .included = line.taxType == TaxType::included,
            .added = line.taxType == TaxType::added,
            .taxedGoods = line.untaxedGoods == false,
            .slipAmountAndTax = line.slipAmountAndTax};
}

Facts<Term, Condition> factsOf(const AnalysedTerms& line) {
    // The slip's tax marks as taxTypeOf() reads them: 1 added, 2 included.
    return {.quantity = line.quantity,
            .price = line.price,
            .cost = line.cost,
            .costInHome = line.costInHome.value_or(Condition::never()),
            .rate = line.rate,
            .rateGiven = line.rate != 0,
            .included = line.taxmark == 2,
            .added = line.taxmark == 1,
            .taxedGoods = line.taxedGoods,
            .slipAmountAndTax = line.slipAmountAndTax};
}

} // namespace

LineAmounts analysedAmounts(const AnalysedLine& line, const AnalysisTax& tax, int decimals) {
    const auto [sales, cost] = amountsOf(factsOf(line), tax, decimals);
    return {sales, cost};
}

LineAmountTerms analysedAmountTerms(const AnalysedTerms& line, const AnalysisTax& tax, int decimals) {
    const auto [sales, cost] = amountsOf(factsOf(line), tax, decimals);
    return {sales, cost};
}

Decimal lineSalesAmount(SalesAmountRule rule, const AnalysedLine& line, const AnalysisTax& tax, int decimals) {
    return lineSalesOf(rule, factsOf(line), tax, decimals);
}

Term lineSalesAmountTerm(SalesAmountRule rule, const AnalysedTerms& line, const AnalysisTax& tax, int decimals) {
    return lineSalesOf(rule, factsOf(line), tax, decimals);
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
