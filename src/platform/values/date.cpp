/*
 * Turns typed or stored text into days and days back into text. A day is held only as its Julian
 * day number, with 0 for the empty date, so the year, month and day are worked out through QDate
 * whenever they are asked for. Results pass through the constructor that takes a QDate, which
 * makes an impossible or out-of-range day empty. Output packs the parts into one number and lays
 * its digits into a pattern.
 */
#include "platform/values/date.h"

#include <QDateTime>

#include <algorithm>

namespace qnvex {
namespace {

// Only the ASCII digits count: QChar::isDigit() would also take full-width ones, for which
// subtracting u'0' gives no digit value.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

/// The number in those places, or -1 unless they are all digits.
int numberAt(QStringView text, qsizetype from, qsizetype count) {
    // The -1 needs no check by the callers. As a month or day it makes the QDate invalid; as a
    // year it means 1 BCE to QDate, which the Date constructor's range turns away.
    if (from + count > text.size())
        return -1;
    int number = 0;
    for (const QChar c : text.sliced(from, count)) {
        if (!isDigit(c))
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// The runs are views into the caller's text, which must outlive them. "113.03.05" gives "113",
// "03" and "05".
QList<QStringView> digitRuns(QStringView text) {
    QList<QStringView> runs;
    for (auto at = text.begin(); (at = std::find_if(at, text.end(), isDigit)) != text.end(); at = runs.back().end())
        runs.append(QStringView(at, std::find_if_not(at, text.end(), isDigit)));
    return runs;
}

/// Fills each 0 of the pattern with a digit of the number.
QString filled(QString pattern, qint64 digits) {
    // Going from the right puts the last digit in the last place, and places left over become
    // zeros: 1130305 in "000.00.00" is "113.03.05".
    for (auto at = pattern.rbegin(); at != pattern.rend(); ++at) {
        if (*at == u'0') {
            *at = QChar(char16_t(u'0' + digits % 10));
            digits /= 10;
        }
    }
    return pattern;
}

QString filled(const QString& pattern, Date date) {
    if (date.isEmpty())
        return {};
    int year = 0, month = 0, day = 0;
    date.toQDate().getDate(&year, &month, &day);
    return filled(pattern, year * 10000 + month * 100 + day);
}

} // namespace

Date::Date(int year, int month, int day) : Date(QDate(year, month, day)) {}

// An invalid QDate has the lowest qint64 as its Julian day, so the range check also leaves day_ at
// 0 for an impossible day.
Date::Date(QDate date) {
    constexpr qint64 first = 1'721'426; // 0001-01-01
    constexpr qint64 last = 5'373'484;  // 9999-12-31
    if (const qint64 day = date.toJulianDay(); day >= first && day <= last)
        day_ = int(day);
}

Date Date::today() {
    // The clock is cheap to read and the time zone's rules are not: the day is worked out again at its end, and at
    // least each second, so that a clock or a zone that is set anew is seen at once.
    struct Known {
        qint64 from = 0, until = 0; // milliseconds since the epoch
        Date day;
    };
    thread_local Known known;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The lower bound matters when the clock is set back: the kept day then no longer applies.
    if (now >= known.from && now < known.until)
        return known.day;
    const QDate local = QDateTime::fromMSecsSinceEpoch(now).date();
    const qint64 dayEnds = QDateTime(local.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    // At 300 ms before midnight the day is kept for 300 ms, not for the full second.
    known = {.from = now, .until = std::min(dayEnds, now + 1000), .day = Date(local)};
    return known.day;
}

std::optional<Date> Date::parse(QStringView text, DateStyle style) {
    QList<QStringView> parts = digitRuns(text);
    // Without digits, text with a letter is an error, while blanks or bare separators count as the
    // empty date.
    if (parts.isEmpty())
        return std::ranges::any_of(text, [](QChar c) { return c.isLetterOrNumber(); }) ? std::nullopt
                                                                                       : std::optional(Date());
    const bool yearFirst = style == DateStyle::era || style == DateStyle::yearMonthDay;
    // Digits typed without separators are cut by position, with the year taking what is left:
    // "1130305" in the era style is 113, 03, 05, and "03052024" with the month first is 03, 05,
    // 2024.
    if (const QStringView run = parts[0]; parts.size() == 1 && run.size() >= 6) {
        if (yearFirst)
            parts = {run.chopped(4), run.last(4).first(2), run.last(2)};
        else
            parts = {run.first(2), run.sliced(2, 2), run.sliced(4)};
    }
    if (parts.size() != 3)
        return {};
    const QStringView year = parts[yearFirst ? 0 : 2];
    const QStringView month = parts[style == DateStyle::monthDayYear ? 0 : 1];
    const QStringView day = parts[yearFirst ? 2 : style == DateStyle::monthDayYear ? 1 : 0];
    // A year from 1000 on is a western one in every style.
    const bool eraYear = style == DateStyle::era && year.toInt() < firstWesternYear;
    // toInt() gives 0 for a year too long for an int, so that is turned away here too.
    if (year.toInt() < (eraYear ? 1 : firstWesternYear))
        return {};
    const Date date(yearTyped(year.toInt(), style), month.toInt(), day.toInt());
    // An impossible day such as 30 February must come back as nothing, since the empty date stands
    // for blank input.
    return date.isEmpty() ? std::nullopt : std::optional(date);
}

Date Date::fromIso(QStringView text) {
    if (text.size() == 8)
        return {numberAt(text, 0, 4), numberAt(text, 4, 2), numberAt(text, 6, 2)};
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-')
        return {numberAt(text, 0, 4), numberAt(text, 5, 2), numberAt(text, 8, 2)};
    return {};
}

int Date::yearTyped(int typed, DateStyle style) {
    return style == DateStyle::era && typed < firstWesternYear ? typed + eraOffset : typed;
}

int Date::year() const {
    return toQDate().year();
}

// 1911 would be era year 0 and 2911 era year 1000, so both keep their western number.
int Date::yearIn(DateStyle style) const {
    const int eraYear = year() - eraOffset;
    return style == DateStyle::era && eraYear >= 1 && eraYear < firstWesternYear ? eraYear : year();
}

int Date::month() const {
    return toQDate().month();
}

int Date::day() const {
    return toQDate().day();
}

Date Date::addDays(int days) const {
    return Date(toQDate().addDays(days));
}

// QDate moves a day that the target month lacks to that month's end: 31 January 2024 plus one
// month is 29 February.
Date Date::addMonths(int months) const {
    return Date(toQDate().addMonths(months));
}

Date Date::firstOfMonth() const {
    return addDays(1 - day());
}

Date Date::lastOfMonth() const {
    return addDays(toQDate().daysInMonth() - day());
}

int Date::daysTo(Date later) const {
    return isEmpty() || later.isEmpty() ? 0 : later.day_ - day_;
}

QString Date::toString(DateStyle style) const {
    if (isEmpty())
        return {};
    switch (style) {
    case DateStyle::era:
        // A year that the era cannot show keeps its four digits, which parse() reads back.
        if (const int shown = yearIn(style); shown < firstWesternYear)
            return filled(QStringLiteral("000.00.00"), shown * 10000 + month() * 100 + day());
        return filled(QStringLiteral("0000.00.00"), *this);
    case DateStyle::monthDayYear:
        // The year has to fill the lowest four digits: 5 March 2024 is packed as 3052024.
        return filled(QStringLiteral("00/00/0000"), (month() * 100 + day()) * 10000 + year());
    case DateStyle::dayMonthYear:
        return filled(QStringLiteral("00/00/0000"), (day() * 100 + month()) * 10000 + year());
    case DateStyle::yearMonthDay:
        break;
    }
    return filled(QStringLiteral("0000/00/00"), *this);
}

QString Date::toIso() const {
    return filled(QStringLiteral("0000-00-00"), *this);
}

QString Date::toDigits() const {
    return filled(QStringLiteral("00000000"), *this);
}

// Julian day 0 is a valid day to QDate, so the empty date has to be singled out.
QDate Date::toQDate() const {
    return isEmpty() ? QDate() : QDate::fromJulianDay(day_);
}

// An empty date drops its time, so that all empty values compare equal.
DateTime::DateTime(Date date, QTime time)
    : date_(date), seconds_(date.isEmpty() ? 0 : time.msecsSinceStartOfDay() / 1000) {}

DateTime DateTime::now() {
    // Day and time come from one reading of the clock, so they cannot fall on different sides of
    // midnight.
    const QDateTime moment = QDateTime::currentDateTime();
    return {Date(moment.date()), moment.time()};
}

DateTime DateTime::fromIso(QStringView text) {
    // Seconds may be left out and count as 0. A missing hour or minute makes the QTime invalid,
    // which the constructor stores as midnight.
    return {Date::fromIso(text.left(10)),
            QTime(numberAt(text, 11, 2), numberAt(text, 14, 2), std::max(numberAt(text, 17, 2), 0))};
}

QTime DateTime::time() const {
    return QTime::fromMSecsSinceStartOfDay(seconds_ * 1000);
}

QString DateTime::toString(DateStyle style) const {
    return isEmpty() ? QString() : date_.toString(style) + u' ' + time().toString(Qt::ISODate);
}

QString DateTime::toIso() const {
    return isEmpty() ? QString() : date_.toIso() + u' ' + time().toString(Qt::ISODate);
}

} // namespace qnvex
