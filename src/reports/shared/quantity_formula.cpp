/*
 * Puts a line's own numbers into its formula text; the places of the array from termDecimals() are
 * those of `terms` in formulaWithTerms(), so the two orders must stay the same.
 */
#include "reports/shared/quantity_formula.h"

#include "core/settings/prices.h"
#include "schema/tables/opitem.h"

namespace qnvex::reports {

QString formulaWithTerms(const Row& line, const std::array<int, 5>& decimals) {
    QString formula = line[opitem::calfun].trimmed();
    if (formula.isEmpty())
        return {};
    const std::pair<const char*, Column<Decimal>> terms[] = {{"nA", opitem::pquan1},
                                                             {"nB", opitem::pquan2},
                                                             {"nC", opitem::pqty1},
                                                             {"nD", opitem::pqty2},
                                                             {"nE", opitem::pqty4}};
    // The terms are replaced one after another in the same text, which is sound because a number
    // written for one holds no letters that a later name could match. Each term is replaced
    // wherever it occurs, so nA+nA takes the same figure twice.
    for (size_t term = 0; term < std::size(terms); ++term) {
        const auto& [name, column] = terms[term];
        formula.replace(QLatin1String(name), line[column].rounded(decimals[term]).toFixed(decimals[term]).trimmed(),
                        Qt::CaseSensitive);
    }
    return formula;
}

std::array<int, 5> termDecimals(const Settings& settings) {
    std::array<int, 5> decimals{};
    for (size_t term = 0; term < decimals.size(); ++term)
        decimals[term] = settings[setting::quantityTermDecimals[term]];
    return decimals;
}

} // namespace qnvex::reports
