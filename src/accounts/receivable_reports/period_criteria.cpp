/*
 * Supplies a range whose lower end starts at its column's blank value, and the session's decimal
 * places under the variable names that report layouts receive.
 */
#include "accounts/receivable_reports/period_criteria.h"

#include "core/session/session.h"
#include "masterdata/references.h"

namespace qnvex::accounts {

Range fromBlank(Range range) {
    range.from.firstValue = [blank = range.from.column.blank()](Session&) { return blank; };
    return range;
}

std::map<QString, Value> decimalsOf(const Session& session) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity}, {"cPridec", decimals.price}, {"cAmodec", decimals.amount}};
}

} // namespace qnvex::accounts
