#pragma once

// The front desk's business day. A document of the desk belongs to a shift (`schno`): the one it names, or, where it
// names none (a return, an advance, a slip of older data), the first shift of the list whose hours hold the time it was
// made. A shift that runs past midnight, as its times in the shifts' table say (it ends before it begins), is one
// shift: a document of it made before the hour it begins counts on the day before its own date. The till and the
// ordering screens write a sale's shift by this rule, and the desk's reports and the companion count by it.

#include "platform/store/store.h"

namespace qnvex::trade {

/// Where a document of the desk counts.
struct BusinessPlace {
    Date day;
    QString shift;
};

class Shifts {
public:
    /// As `possch` lists them.
    static Shifts of(Store& store);

    /// The shift whose hours hold the time (hh:mm); blank where none does, or the time is blank.
    QString at(const QString& time) const;
    /// Of a document dated `date`, made at `time` (blank where unknown), that names `shift` (blank where none).
    BusinessPlace placeOf(const Date& date, const QString& time, const QString& shift) const;

    /// The documents whose business day is one of the days (a blank end is open), by their columns of date and time and
    /// of shift, which a table that carries none goes without.
    Condition onDays(const Date& first, const Date& last, const Column<Date>& date, const Column<QString>& time,
                     const Column<QString>* shift = nullptr) const;

private:
    struct Shift {
        QString code, begins, ends;
        bool night() const { return !begins.isEmpty() && !ends.isEmpty() && ends < begins; }
        bool holds(const QString& time) const;
        Condition holding(const Column<QString>& time) const;
    };
    std::vector<Shift> shifts_;
};

} // namespace qnvex::trade
