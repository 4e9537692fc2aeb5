/*
 * Turns dates into the month codes that documents are billed under, and codes back into dates.
 * getdebtm builds on closingDateOf and accountsMonth, so a partner's billing month is spelled
 * exactly as a plain one.
 */
#include "core/calendar/accounts_month.h"

#include "core/calendar/calendar.h"
#include "core/settings/system.h"
#include "platform/values/text.h"

namespace qnvex {

QString accountsMonth(const Session& session, Date date) {
    if (date.isEmpty())
        return {};
    const int year = yearOf(date, session.dateStyle());
    if (session.settings[setting::fourDigitMonth])
        return zeroFilled(year * 100 + date.month(), 6);
    // Four characters keep the last two digits of the year, the era's too, so that 113 and 13 are both 1303.
    return zeroFilled((year % 100) * 100 + date.month(), 4);
}

QString eraAccountsMonth(Date date) {
    return zeroFilled(((date.year() - Date::eraOffset) % 100) * 100 + date.month(), 4);
}

Date closingDateOf(int closingDay, Date date) {
    const Date last = date.lastOfMonth();
    return closingDay == 0 || closingDay > last.day() ? last : Date(date.year(), date.month(), closingDay);
}

QString getdebtm(const Session& session, int closingDay, Date date) {
    if (date.isEmpty())
        return {};
    // With closing day 25, 25 March still belongs to March and 26 March goes to April.
    return accountsMonth(session, date > closingDateOf(closingDay, date) ? date.addMonths(1) : date);
}

Date startOfAccountsMonth(const QString& code, DateStyle style) {
    constexpr int firstTwoDigitEraYear = 82; // smaller ones have lost their hundred
    const QString digits = code.trimmed();
    const int number = digits.toInt();
    // Writing the number back must give the same text, which turns away signs and letters: "+303"
    // reads as 303 but is written 0303.
    if (digits.size() < 4 || digits.size() > 6 || number < 0 || digits != zeroFilled(number, int(digits.size())))
        return {};
    int year = number / 100;
    if (digits.size() == 4 && style != DateStyle::era)
        year += 2000;
    else if (digits.size() == 4 && year < firstTwoDigitEraYear)
        year += 100;
    // In the era style 1303 gives year 13, then 113, then 2024, while 8203 stays at 82 and gives
    // 1993.
    return Date(year < 1000 ? year + Date::eraOffset : year, number % 100, 1);
}

} // namespace qnvex
