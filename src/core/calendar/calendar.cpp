/*
 * Converts between dates and the texts that the date styles write, with yearOf as the shared step
 * from a calendar year to an era year. The small functions each write or read one form of a date.
 * getdate1 does more: it cuts a date into year, month and day texts, replaces those that have an
 * override, and then gives back either a text joined from them or a date.
 */
#include "core/calendar/calendar.h"

#include "platform/values/text.h"

#include <QDate>
#include <QRegularExpression>

namespace qnvex {

int yearOf(Date date, DateStyle style) {
    // The empty date keeps its year as it is, since taking the offset off would make it negative.
    return date.isEmpty() || style != DateStyle::era ? date.year() : date.year() - Date::eraOffset;
}

QString dayDigits(Date date, DateStyle style) {
    return zeroFilled(yearOf(date, style), 4) + date.toDigits().right(4);
}

int getMmaxday(DateStyle style, int year, int month) {
    return Date(style == DateStyle::era ? year + Date::eraOffset : year, month, 1).lastOfMonth().day();
}

QString slashedDay(Date date, DateStyle style) {
    if (date.isEmpty())
        return {};
    return QString("%1/%2/%3").arg(yearOf(date, style)).arg(zeroFilled(date.month(), 2), zeroFilled(date.day(), 2));
}

QString monthDay(int month, int day, DateStyle style) {
    const QString separator = style == DateStyle::era ? "." : "/";
    const QString first = zeroFilled(style == DateStyle::dayMonthYear ? day : month, 2);
    return first + separator + zeroFilled(style == DateStyle::dayMonthYear ? month : day, 2);
}

QString monthHeading(Date month, DateStyle style) {
    if (month.isEmpty())
        return {};
    const QString written = month.toString(style);
    switch (style) {
    case DateStyle::era:
    // Cutting at the last separator drops only the day: 113.03.15 becomes 113.03.
    case DateStyle::yearMonthDay:
        // The year keeps as many digits as the style gives it.
        return written.left(written.lastIndexOf(style == DateStyle::era ? u'.' : u'/'));
    case DateStyle::monthDayYear:
    case DateStyle::dayMonthYear:
        break;
    }
    return zeroFilled(month.month(), 2) + u'/' + QString::number(month.year());
}

std::optional<std::pair<int, int>> typedMonthDay(QStringView text, DateStyle style) {
    static const QRegularExpression apart(R"(^\s*(\d{1,2})\s*[./-]\s*(\d{1,2})\s*$)");
    // Without a separator all four digits are required, as 315 could be split in two ways.
    static const QRegularExpression together(R"(^\s*(\d{2})(\d{2})\s*$)");
    QRegularExpressionMatch match = apart.match(text);
    if (!match.hasMatch())
        match = together.match(text);
    if (!match.hasMatch())
        return {};
    int month = match.captured(1).toInt(), day = match.captured(2).toInt();
    if (style == DateStyle::dayMonthYear)
        std::swap(month, day);
    // The day is not checked against its month, so 02/31 passes here and the caller has to fit it
    // to a year.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    return std::pair(month, day);
}

QString capdate(Date date) {
    constexpr const char* months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                      "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    if (date.isEmpty())
        return {};
    // The months count from 1 and the array from 0. The empty date has left by now, so it never
    // reaches the index.
    return QString("%1 %2 ,%3").arg(months[date.month() - 1]).arg(date.day()).arg(date.year());
}

Date getdate(const QString& text) {
    return Date::parse(text, DateStyle::era).value_or(Date());
}

namespace {

/// The last `width` characters, with blanks in front of a shorter text.
QString rightAligned(const QString& text, int width) {
    return text.right(width).rightJustified(width);
}

/// 0 for a text that is no whole number.
int numberIn(const QString& text) {
    return text.trimmed().toInt();
}

/// The day asked for, within the days of the month: 31 is the 30th in a month of 30 days, 29 to 31 the last of
/// February.
int fittedDay(int day, int month, int year) {
    if (month == 2 && day >= 29)
        return QDate::isLeapYear(year) ? 29 : 28;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        return 30;
    return day;
}

} // namespace

BuiltDate getdate1(const QString& kind, const Value& given, const QString& year, const QString& month,
                   const QString& day, const QString& wanted, std::optional<DateStyle> style) {
    const auto refused = [](const char* why) { return BuiltDate{Date(), why}; };
    const int eraOffset = style == DateStyle::era ? Date::eraOffset : 0;
    QString text;
    if (kind.toUpper() == "D") {
        const Date date = given.to<Date>();
        // Eight blanks keep the cuts below in place, and each part stays blank until an override
        // fills it.
        text = date.isEmpty() ? QString(8, u' ') : dayDigits(date, style.value_or(DateStyle::yearMonthDay));
    } else if (kind.toUpper() == "C") {
        text = given.toText();
    } else {
        return refused("程式錯誤getdate(日期型態沒有輸入)");
    }

    // The month and day are counted from the end: 01130305 gives 0113, 03 and 05. The max keeps
    // the start from going below zero for a text shorter than four characters.
    QString y = text.left(4), m = text.mid(std::max(0, int(text.size()) - 4), 2), d = text.right(2);
    if (year != "0")
        y = rightAligned(year, 4);
    if (month != "0") {
        if (numberIn(month) < 1 || numberIn(month) > 12)
            return refused("程式錯誤getdate(日期月份輸入錯誤<1 or >12)");
        m = rightAligned(month, 2);
    }
    if (day != "0") {
        if (numberIn(day) < 1 || numberIn(day) > 31)
            return refused("程式錯誤getdate(日期天數輸入錯誤<1 or >31)");
        // This must come after the year and month overrides, because the fitting uses their
        // results. The offset makes the leap year test see the calendar year: day 30 in February
        // of era year 113 is tested with 2024 and becomes 29.
        const int fitted = fittedDay(numberIn(day), numberIn(m), numberIn(y) + eraOffset);
        // An override is padded with blanks, not zeros, so day "5" enters the joined texts as "
        // 5".
        d = rightAligned(fitted == numberIn(day) ? day : QString::number(fitted), 2);
    }

    const auto whole = [](const QString& part) {
        bool isNumber = false;
        const int number = part.trimmed().toInt(&isNumber);
        return isNumber ? number : 0;
    };
    // A blank or unreadable year counts as 0 and gives the empty date, as does a missing style.
    // The text results below do not depend on this date.
    const Date built = style && whole(y) > 0 ? Date(whole(y) + eraOffset, whole(m), whole(d)) : Date();
    // Mixed case becomes an empty text, which matches no name in the table and so falls through to
    // the date, as "DYMD" does.
    const QString asked = wanted == wanted.toUpper() || wanted == wanted.toLower() ? wanted.toUpper() : QString();
    const std::pair<const char*, QString> parts[] = {
        {"CYMD", y + m + d}, {"YM", y + m}, {"MD", m + d}, {"Y", y}, {"M", m}, {"D", d}};
    for (const auto& [name, part] : parts)
        if (asked == name)
            return {part};
    return {built};
}

} // namespace qnvex
