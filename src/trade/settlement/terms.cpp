#include "trade/settlement/terms.h"

namespace qnvex::trade {

Date getprepay(int closingDay, Date delivered, int days, bool monthly) {
    if (!monthly)
        return delivered.addDays(days);
    const auto closingOf = [closingDay](Date month) {
        const Date last = month.lastOfMonth();
        return closingDay == 0 || closingDay > last.day() ? last : Date(month.year(), month.month(), closingDay);
    };
    const Date closing = delivered <= closingOf(delivered) ? closingOf(delivered) : closingOf(delivered.addMonths(1));
    return closing.addDays(days);
}

} // namespace qnvex::trade
