#pragma once

// What a sales or return line counts for in the profit analyses: its sales amount and its cost amount, with or without
// the tax as the settings ask, in home currency.

#include "platform/store/term.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {

/// Whether the analyses count amounts with the tax (2:150), and whether an untaxed goods item keeps out of it (5:394).
struct AnalysisTax {
    bool withTax = false;
    bool byGoods = false;

    static AnalysisTax of(const Settings& settings);
    /// By the slips alone: the goods ranking reads 2:150 and leaves 5:394 aside.
    static AnalysisTax ofSlips(const Settings& settings);
};

/// One line as an analysis sees it. A slip or goods item that is not on file leaves its fact unknown, and an unknown
/// fact never asks for the tax to be taken off or put on.
struct AnalysedLine {
    /// Negative for a return.
    Decimal quantity;
    /// In the slip's currency.
    Decimal price;
    /// In the slip's currency as the line keeps it; in home currency when it was filled from the goods master.
    Decimal cost;
    bool costInHome = false;
    /// The slip's `exrate`, 0 counting as 1.
    Decimal rate = 1;
    std::optional<TaxType> taxType;
    std::optional<bool> untaxedGoods;
    /// Where the sales amount is the slip's rather than the line's: its amount before tax and its tax, in the slip's
    /// currency. With the tax, a slip to which it is added counts its own tax in place of 5% of the amount.
    std::optional<std::pair<Decimal, Decimal>> slipAmountAndTax = {};
};

struct LineAmounts {
    Decimal sales;
    Decimal cost;
};

/// Each amount in home currency, rounded to `decimals` at the end: without the tax, a price that includes it is
/// divided by 1.05; with it, a price to which it is added is multiplied by 1.05, and so is every cost.
LineAmounts analysedAmounts(const AnalysedLine& line, const AnalysisTax& tax, int decimals);

/// The same line as terms of a question to the store, for a store that adds up many lines' amounts itself. A column
/// of a slip or goods item that is not on file reads blank: none of these conditions holds of it.
struct AnalysedTerms {
    Term quantity;
    Term price;
    Term cost;
    /// Where the cost is in home currency; none where it never is.
    std::optional<Condition> costInHome;
    Term rate;
    /// The slip's `taxmark`.
    Term taxmark;
    /// The goods item is on file and not untaxed.
    Condition taxedGoods;
    std::optional<std::pair<Term, Term>> slipAmountAndTax = {};
};

struct LineAmountTerms {
    Term sales;
    Term cost;
};

/// As analysedAmounts() works them out, to the same last digit: the store's arithmetic is exact.
LineAmountTerms analysedAmountTerms(const AnalysedTerms& line, const AnalysisTax& tax, int decimals);

/// How a report counts a line's sales amount.
enum class SalesAmountRule {
    /// As the analyses do (`analysedAmounts`).
    analysed,
    /// The line's amount (`lineAmount`), rounded before the tax is taken off or put on as the analyses would.
    lineFirst,
    /// The line's amount alone, whatever its slip's tax.
    lineAlone,
};

/// The line's sales amount in home currency by a rule other than the analyses': with `lineFirst` what is left after
/// the tax is not rounded again, so that the column that receives it rounds it.
Decimal lineSalesAmount(SalesAmountRule rule, const AnalysedLine& line, const AnalysisTax& tax, int decimals);
/// As lineSalesAmount() works it out, to the same last digit.
Term lineSalesAmountTerm(SalesAmountRule rule, const AnalysedTerms& line, const AnalysisTax& tax, int decimals);

/// A whole slip as the rankings count it, in the slip's currency: its `amount` and its `tamount`.
struct AnalysedSlip {
    Decimal amount;
    Decimal total;
    /// The slip's `exrate`, 0 counting as 1.
    Decimal rate = 1;
    TaxType taxType = TaxType::none;
};

/// In home currency, rounded to `decimals`: without the tax the amount, divided by 1.05 where it includes the tax;
/// with the tax the total, whatever the slip's tax type.
Decimal analysedSlipAmount(const AnalysedSlip& slip, const AnalysisTax& tax, int decimals);
/// What a slip counts for in a salesperson's sales, whatever the settings: the total, divided by 1.05 where it
/// includes the tax. So a tax added to a slip counts and a tax within one does not.
Decimal salesFigure(const AnalysedSlip& slip, int decimals);

} // namespace qnvex::trade
