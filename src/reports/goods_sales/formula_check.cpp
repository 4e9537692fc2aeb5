/*
 * Evaluates each line's quantity formula and measures how far the sold quantity lies from the
 * result; checkedFormulas writes the terms into the formula first, because formulaValue evaluates
 * it without any names to look up.
 */
#include "reports/goods_sales/formula_check.h"

#include "core/settings/system.h"
#include "platform/report/expression/scope.h"
#include "reports/shared/quantity_formula.h"
#include "schema/tables/opitem.h"

namespace qnvex::reports {

Decimal formulaValue(const QString& formula, int quantityDecimals) {
    if (formula.trimmed().isEmpty())
        return {};
    Value value;
    try {
        value = report::evaluate(formula, {});
    } catch (const Error&) {
        return {};
    }
    if (!value.is<Decimal>())
        return {};
    const Decimal quantity = value.toDecimal().rounded(quantityDecimals);
    // The sign and decimal point count too: at two decimals 1234567.89 just fits, while
    // 12345678.90 gives 0.
    return quantity.toFixed(quantityDecimals).size() > 10 ? Decimal() : quantity;
}

WorkTable checkedFormulas(const Settings& settings, const WorkTable& lines, Decimal tolerance) {
    const int decimals = settings[setting::quantityDecimals];
    WorkTable checked = lines.widened({formulaQuantity, formulaDeviation});
    for (Row& line : checked) {
        line.set(opitem::calfun, formulaWithTerms(line, termDecimals(settings)));
        const Decimal value = formulaValue(line[opitem::calfun], decimals);
        line.set(formulaQuantity, value);
        // A quantity of 95 against a value of 100 gives 5.00; a value of 0 gives 0 instead of
        // dividing.
        line.set(formulaDeviation,
                 value.isZero() ? Decimal() : ((line[opitem::tradeqty] - value) * 100 / value).rounded(2).abs());
    }
    if (tolerance > 0)
        checked.removeIf([&](const Row& line) { return line[formulaDeviation] <= tolerance; });
    return checked;
}

} // namespace qnvex::reports
