/*
 * Writes a sales line's own numbers into its quantity formula by text replacement. With 2 and 3.5
 * at one decimal, nA*nB reads 2.0*3.5.
 */
#include "reports/shared/calfun.h"

#include "core/settings/prices.h"
#include "schema/tables/opitem.h"

namespace qnvex::reports {

QString formulaWithValues(const Settings& settings, const Row& line) {
    // These terms, the names below and `quantityTermDecimals` are matched by index, so their
    // orders must agree.
    static const Column<Decimal> terms[] = {opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2,
                                            opitem::pqty4};
    static const char* const names[] = {"nA", "nB", "nC", "nD", "nE"};
    QString formula = line[opitem::calfun];
    if (formula.trimmed().isEmpty())
        return {};
    for (int term = 0; term < 5; ++term)
        formula.replace(QLatin1String(names[term]),
                        line[terms[term]].toFixed(settings[setting::quantityTermDecimals[term]]).trimmed(),
                        Qt::CaseSensitive);
    return formula;
}

} // namespace qnvex::reports
