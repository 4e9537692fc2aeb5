#pragma once

// A birthday list's days: from one day of the year to another, which may wrap round the year's end, typed as the date
// style writes a month and a day.

#include "core/output/criteria.h"
#include "framework/forms.h"

namespace qnvex::masterdata {

/// The days of the year as a month and a day, written as the dates are without their year: "03.15"; the criteria's
/// range and the lists' column alike.
inline constexpr auto birthday = textColumn("birthday", 5);
/// Where a birthday comes in the span, for the lists' order.
inline constexpr auto dayOfYear = integerColumn("monthday");

class BirthdaySpan {
public:
    /// The span that the criteria's range of `birthday` gives; refuses a day it cannot read.
    BirthdaySpan(const Session& session, const Criteria& criteria);

    bool holds(Date born) const;
    /// Sorts the birthdays of the span in its order: within a wrapped span January's days come after December's.
    int place(Date born) const;
    /// The birthday as the list shows it.
    QString written(Date born) const;

private:
    DateStyle style_;
    int from_;
    int to_;
};

/// The range of `birthday`, this month's first and last day to start with, with a word on how to type it.
Item birthdaysOfThisMonth();

} // namespace qnvex::masterdata
