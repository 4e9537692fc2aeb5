#pragma once

// The accounts month (帳款月份, `monthsec`) is the billing period of a document. Months are compared as text, so
// everything that writes or proposes one spells it here.

#include "core/session/session.h"

namespace qnvex {

/// The code of the date's own month. March 2024 is 1303 in the era style and 2403 in the others, or 011303 and
/// 202403 when the settings ask for four-digit years. The empty date has the empty code.
QString accountsMonth(const Session& session, Date date);
/// The code that the cashier writes whatever the date style: the last two digits of the era year and the month, as
/// 1412 for December 2025.
QString eraAccountsMonth(Date date);
/// The day on which the accounts of the date's month close for a partner who closes on `closingDay`: that day, or the
/// month's last when the day is 0 or the month has no such day.
Date closingDateOf(int closingDay, Date date);
/// The month that a document of that date is billed in, for a partner whose accounts close on `closingDay`: after
/// that month's closing date it is the next month.
QString getdebtm(const Session& session, int closingDay, Date date);
/// The first day of the month that a code of any of these lengths names; the empty date for any other text.
Date startOfAccountsMonth(const QString& code, DateStyle style);

} // namespace qnvex
