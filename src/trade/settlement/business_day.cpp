/*
 * Places a document on a business day and in a shift, in two forms: for a row in hand, and as a
 * condition that the store evaluates. Both rest on the same test of hours, and the order of the
 * list decides between shifts that overlap. A change to one form needs the same change in the
 * other, or a query would fetch other documents than the rows are counted by.
 */
#include "trade/settlement/business_day.h"

#include "schema/tables/possch.h"

namespace qnvex::trade {

Shifts Shifts::of(Store& store) {
    Shifts shifts;
    store.forEach(from(possch::table)
                      .select({possch::schno, possch::scbdate, possch::scedate})
                      .orderBy({possch::line_no, possch::schno}),
                  [&](const Row& shift) {
                      shifts.shifts_.push_back({shift[possch::schno].trimmed(), shift[possch::scbdate].trimmed(),
                                                shift[possch::scedate].trimmed()});
                  });
    return shifts;
}

bool Shifts::Shift::holds(const QString& time) const {
    if (time.isEmpty() || begins.isEmpty() || ends.isEmpty() || begins == ends)
        return false;
    // From 22:00 to 06:00, 23:30 passes by the first test and 05:59 by the second, while 06:00 is
    // already outside. Times compare as text, so hours need two digits.
    return night() ? time >= begins || time < ends : time >= begins && time < ends;
}

Condition Shifts::Shift::holding(const Column<QString>& time) const {
    if (begins.isEmpty() || ends.isEmpty() || begins == ends)
        return Condition::never();
    return time != QString() && (night() ? time >= begins || time < ends : time >= begins && time < ends);
}

QString Shifts::at(const QString& time) const {
    const auto held = std::ranges::find_if(shifts_, [&](const Shift& shift) { return shift.holds(time.trimmed()); });
    return held == shifts_.end() ? QString() : held->code;
}

BusinessPlace Shifts::placeOf(const Date& date, const QString& time, const QString& shift) const {
    const QString hour = time.trimmed();
    const QString code = shift.trimmed().isEmpty() ? at(hour) : shift.trimmed();
    const auto named = std::ranges::find(shifts_, code, &Shift::code);
    // With a night shift from 22:00, a document of the 5th made at 01:00 counts on the 4th, and
    // one made at 23:00 on the 5th. Without a time the date stands.
    const bool before = named != shifts_.end() && named->night() && !hour.isEmpty() && hour < named->begins;
    return {before && !date.isEmpty() ? date.addDays(-1) : date, code};
}

Condition Shifts::onDays(const Date& first, const Date& last, const Column<Date>& date, const Column<QString>& time,
                         const Column<QString>* shift) const {
    // What counts on the day before its date, as placeOf() finds it.
    Condition before = Condition::never();
    Condition earlierHold = Condition::never();
    for (const Shift& each : shifts_) {
        if (each.night()) {
            const Condition early = time != QString() && time < each.begins;
            if (shift)
                before |= *shift == each.code && early;
            // One that names no shift is of the first whose hours hold its time.
            const Condition found = each.holding(time) && !earlierHold;
            before |= (shift ? *shift == QString() : Condition()) && found && early;
        }
        // Added after the shift's own test, so that a shift is not shut out by its own hours.
        earlierHold |= each.holding(time);
    }
    const auto next = [](const Date& day) { return day.isEmpty() ? day : day.addDays(1); };
    // Days 1 to 3 take ordinary documents dated 1 to 3, and early ones of a night shift dated 2 to
    // 4.
    return (within(date, first, last) && !before) || (within(date, next(first), next(last)) && before);
}

} // namespace qnvex::trade
