#include "core/calendar/calendar.h"

#include "platform/values/text.h"

namespace qnvex {

int yearOf(Date date, DateStyle style) {
    return date.isEmpty() || style != DateStyle::era ? date.year() : date.year() - Date::eraOffset;
}

QString dayDigits(Date date, DateStyle style) {
    return zeroFilled(yearOf(date, style), 4) + date.toDigits().right(4);
}

int getMmaxday(DateStyle style, int year, int month) {
    return Date(style == DateStyle::era ? year + Date::eraOffset : year, month, 1).lastOfMonth().day();
}

QString capdate(Date date) {
    constexpr const char* months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                      "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    if (date.isEmpty())
        return {};
    return QString("%1 %2 ,%3").arg(months[date.month() - 1]).arg(date.day()).arg(date.year());
}

Date getdate(const QString& text) {
    return Date::parse(text, DateStyle::era).value_or(Date());
}

} // namespace qnvex
