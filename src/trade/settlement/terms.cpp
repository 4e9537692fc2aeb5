/*
 * Works out due dates.
 */
#include "trade/settlement/terms.h"

#include "core/calendar/accounts_month.h"

namespace qnvex::trade {

Date getprepay(int closingDay, Date delivered, int days, bool monthly) {
    if (!monthly)
        return delivered.addDays(days);
    // With closing day 25, a delivery on 10 March counts from 25 March, and one on 28 March from
    // 25 April.
    const Date ownMonths = closingDateOf(closingDay, delivered);
    const Date closing = delivered <= ownMonths ? ownMonths : closingDateOf(closingDay, delivered.addMonths(1));
    return closing.addDays(days);
}

} // namespace qnvex::trade
