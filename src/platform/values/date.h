#pragma once

#include <QDate>
#include <QDateTime>

#include <compare>
#include <optional>

namespace qnvex {

/// How dates are shown and typed: 113.03.05, 03/05/2024, 2024/03/05, 05/03/2024.
enum class DateStyle { era, monthDayYear, yearMonthDay, dayMonthYear };

/// A calendar day, or the empty date, which equals itself and sorts before every day.
class Date {
public:
    /// Year 1 of the era is 1912.
    static constexpr int eraOffset = 1911;
    /// A typed year below this is one of the era, so earlier days cannot be typed back in any style.
    static constexpr int firstWesternYear = 1000;
    /// The first and last day that every style shows and parse() reads back.
    static Date firstTypable() { return {firstWesternYear, 1, 1}; }
    static Date lastTypable() { return {9999, 12, 31}; }

    constexpr Date() = default;
    /// An impossible day gives the empty date.
    Date(int year, int month, int day);
    explicit Date(QDate date);

    static Date today();
    /// A typed date, with any separators or none. Blank text is the empty date; a partial or impossible one is nothing.
    static std::optional<Date> parse(QStringView text, DateStyle style);
    /// The inverse of toIso() and toDigits(); anything else is the empty date.
    static Date fromIso(QStringView text);

    bool isEmpty() const { return day_ == 0; }
    /// The day's number, rising by one a day: 0 for the empty date, which is below every day's.
    int julianDay() const { return day_; }
    /// The year of a typed one: below 1000 one of the era in the era style, as parse() reads it.
    static int yearTyped(int typed, DateStyle style);

    /// These are 0 for the empty date.
    int year() const;
    /// The year as toString() writes it: 113 for 2024 in the era style, where a year that the era cannot count keeps
    /// its four digits.
    int yearIn(DateStyle style) const;
    int month() const;
    int day() const;

    /// The empty date stays empty.
    Date addDays(int days) const;
    Date addMonths(int months) const;
    Date firstOfMonth() const;
    Date lastOfMonth() const;
    /// 0 when either date is empty.
    int daysTo(Date later) const;

    /// The empty date is the empty text in every form.
    QString toString(DateStyle style) const;
    QString toIso() const;    // 2024-03-05
    QString toDigits() const; // 20240305
    QDate toQDate() const;

    friend constexpr auto operator<=>(Date, Date) = default;

private:
    int day_ = 0; // Julian day
};

/// A day with a time of day to the second, or empty.
class DateTime {
public:
    constexpr DateTime() = default;
    DateTime(Date date, QTime time);

    static DateTime now();
    static DateTime fromIso(QStringView text);

    bool isEmpty() const { return date_.isEmpty(); }
    Date date() const { return date_; }
    QTime time() const;

    QString toString(DateStyle style) const;
    QString toIso() const; // 2024-03-05 14:30:00

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    Date date_;
    int seconds_ = 0;
};

} // namespace qnvex
