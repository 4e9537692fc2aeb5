#pragma once

#include "platform/values/value.h"

#include <optional>

namespace qnvex {

/// The year as that style counts it: 2024 is 113 in the era style.
int yearOf(Date date, DateStyle style);
/// Eight digits with that year, for the numbers of documents and lots: 01130305.
QString dayDigits(Date date, DateStyle style);
/// The number of days of a month, with the year counted as the style does; 0 when there is no such month.
int getMmaxday(DateStyle style, int year, int month);
/// A statement's period as its run hands it to a site's layout, whatever the date style: year/month/day, the era year
/// without leading zeros in the era style, 113/12/01, and the four-digit year in the others, 2024/12/01. The shipped
/// layouts print the days themselves, which are written in the date style.
QString slashedDay(Date date, DateStyle style);
/// A day of the year as the style writes a date of it, without the year: 03.15 in the era style, 15/03 in the
/// day-first one and 03/15 in the others.
QString monthDay(int month, int day, DateStyle style);
/// A month as a report heads its column or group: the date as the style writes it without the day, 113.03 in the era
/// style, 2024/03 year first and 03/2024 in the two others. Empty for the empty date.
QString monthHeading(Date month, DateStyle style);
/// A typed day of the year in the style's order, with any separator or none: 3.15, 03/15 or 0315 in the era style.
/// Nothing for any other text, nor for a month above 12 or a day above 31.
std::optional<std::pair<int, int>> typedMonthDay(QStringView text, DateStyle style);
/// For English documents: "MAR. 5 ,2024".
QString capdate(Date date);
/// The date in the text of the closing-date setting, "0113.03.31" or "2024.03.31" whatever the date style.
/// Any other text is the empty date.
Date getdate(const QString& text);

/// What getdate1 gives: a date or a text, or the empty date with the reason why it could build nothing.
struct BuiltDate {
    Value result;
    QString refusal = {};
};

/// A date, or its year, month or day as text, from a date (kind "D") or an eight-character date text (kind "C") of
/// the style, year first, with each of the three parts replaced by its override unless that is "0". A day override is
/// fitted to the month: 31 April is 30 April, 30 February is 29 or 28. `wanted` is "DYMD" for the date, "CYMD", "YM",
/// "MD", "Y", "M" or "D" for those parts as text, all in upper or all in lower case; anything else gives the date.
/// The style is that of setting 1:31, none when it holds no style, which builds no date. An empty date is a text of
/// blanks, so it gives a date only when all three parts are replaced.
BuiltDate getdate1(const QString& kind, const Value& given, const QString& year, const QString& month,
                   const QString& day, const QString& wanted, std::optional<DateStyle> style);

} // namespace qnvex
