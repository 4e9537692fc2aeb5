#include "reports/sales_queries/sales_queries.h"

#include "reports/sales_queries/kinds.h"

#include <set>

namespace qnvex::reports {
namespace queries {

Range upToGreatest(const ColumnDef& column, const QString& caption, const Reference& reference) {
    Range codes = range(column, caption, reference);
    codes.from.firstValue = {};
    return codes;
}

void keepOnLastOfSlip(WorkTable& rows, const ColumnDef& number, const std::vector<ColumnDef>& columns) {
    std::set<QString> seen;
    for (int row = rows.size() - 1; row >= 0; --row)
        if (!seen.insert(rows[row].value(number.name).toText()).second)
            for (const ColumnDef& column : columns)
                rows[row].setValue(column.name, column.blank());
}

} // namespace queries

void registerSalesQueries(FormRegistry& forms) {
    forms.add("pdayoa", queries::detailQuery);
    forms.add("pdayof", queries::giveaways);
    forms.add("pgunout", queries::slowMovers);
    forms.add("pcreditc", queries::creditLines);
}

} // namespace qnvex::reports
