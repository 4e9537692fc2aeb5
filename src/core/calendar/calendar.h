#pragma once

#include "platform/values/date.h"

namespace qnvex {

/// The year as that style counts it: 2024 is 113 in the era style.
int yearOf(Date date, DateStyle style);
/// Eight digits with that year, for the numbers of documents and lots: 01130305.
QString dayDigits(Date date, DateStyle style);
/// The number of days of a month, with the year counted as the style does; 0 when there is no such month.
int getMmaxday(DateStyle style, int year, int month);
/// For English documents: "MAR. 5 ,2024".
QString capdate(Date date);
/// The date in the text of the closing-date setting, "0113.03.31" or "2024.03.31" whatever the date style.
/// Any other text is the empty date.
Date getdate(const QString& text);

} // namespace qnvex
