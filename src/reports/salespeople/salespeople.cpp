/*
 * Turns a salesperson range into the list of codes that the statement and year reports take as
 * their parts, and ties each report of the group to its form name. The query sorts the codes, so
 * those reports receive their parts in code order.
 */
#include "reports/salespeople/salespeople.h"

#include "reports/salespeople/kinds.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"

namespace qnvex::reports {

QStringList salespeopleIn(Session& session, const Criteria& criteria) {
    QStringList codes;
    for (const Row& row : session.store.fetch(from(sales::table)
                                                  .select({sales::salesno})
                                                  .where(criteria.range(sales::salesno))
                                                  .orderBy({sales::salesno})))
        codes << row[sales::salesno];
    return codes;
}

void registerSalespeople(FormRegistry& forms) {
    forms.add("pdayos", salesDetailReport);
    forms.add("psalede", statementReport);
    forms.add("psamonth", salespersonYearReport);
    forms.add("psprofit", collectedProfitReport);
    forms.add("pyscash", yearCollectedProfitReport);
}

} // namespace qnvex::reports
