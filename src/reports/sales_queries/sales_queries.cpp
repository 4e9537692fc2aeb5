/*
 * Registers the folder's query forms and gives their code ranges a shared way to open.
 */
#include "reports/sales_queries/sales_queries.h"

#include "reports/sales_queries/kinds.h"

namespace qnvex::reports {
namespace queries {

Range upToGreatest(const ColumnDef& column, const QString& caption, const Reference& reference) {
    Range codes = range(column, caption, reference);
    codes.from.firstValue = {};
    return codes;
}

} // namespace queries

void registerSalesQueries(FormRegistry& forms) {
    // Wrapped because a default argument is no part of a function's type: detailQuery itself would
    // still ask for its months.
    forms.add("pdayoa", [](Session&) { return queries::detailQuery(); });
    forms.add("pcasedayoa", queries::projectSales);
    forms.add("pdayof", queries::giveaways);
    forms.add("pgunout", queries::slowMovers);
    forms.add("pcreditc", queries::creditLines);
}

} // namespace qnvex::reports
