#include "reports/shared/quantity_formula.h"

#include "schema/tables/opitem.h"

namespace qnvex::reports {

QString formulaWithTerms(const Row& line) {
    QString formula = line[opitem::calfun].trimmed();
    if (formula.isEmpty())
        return {};
    const std::pair<const char*, Column<Decimal>> terms[] = {{"nA", opitem::pquan1},
                                                             {"nB", opitem::pquan2},
                                                             {"nC", opitem::pqty1},
                                                             {"nD", opitem::pqty2},
                                                             {"nE", opitem::pqty4}};
    for (const auto& [name, column] : terms)
        if (formula.contains(QLatin1String(name)))
            formula.replace(QLatin1String(name), line[column].rounded(0).toString());
    return formula;
}

} // namespace qnvex::reports
