#include "masterdata/shared/birthdays.h"

#include "core/calendar/calendar.h"

namespace qnvex::masterdata {
namespace {

/// A day of the year as a month and a day, 101 to 1231.
int monthDay(int month, int day) {
    return month * 100 + day;
}

int monthDay(Date date) {
    return monthDay(date.month(), date.day());
}

/// What the boxes take, in the words of the date style.
QString dayOrder(DateStyle style) {
    return style == DateStyle::dayMonthYear ? "日月" : "月日";
}

/// A typed day of the year, "3.15", "03.15" or "0315" in the era style, as 315.
int typedDay(DateStyle style, const QString& typed) {
    const auto day = typedMonthDay(typed, style);
    if (!day)
        throw Refusal(QString("生日請輸入%1,如 %2").arg(dayOrder(style), monthDay(3, 15, style)), BoxKind::stop);
    return monthDay(day->first, day->second);
}

} // namespace

BirthdaySpan::BirthdaySpan(const Session& session, const Criteria& criteria)
    : style_(session.dateStyle()), from_(typedDay(style_, criteria[birthday])),
      to_(typedDay(style_, criteria.end(birthday))) {}

bool BirthdaySpan::holds(Date born) const {
    if (born.isEmpty())
        return false;
    const int day = monthDay(born);
    return from_ <= to_ ? day >= from_ && day <= to_ : day >= from_ || day <= to_;
}

int BirthdaySpan::place(Date born) const {
    const int day = monthDay(born);
    return from_ > to_ && day < from_ ? day + 1300 : day;
}

QString BirthdaySpan::written(Date born) const {
    return monthDay(born.month(), born.day(), style_);
}

Item birthdaysOfThisMonth() {
    Range days = range(birthday, "生日 從", Prefill::nothing);
    days.from.firstValue = [](Session& session) {
        return Value(monthDay(session.today().month(), 1, session.dateStyle()));
    };
    days.to.firstValue = [](Session& session) {
        const Date last = session.today().lastOfMonth();
        return Value(monthDay(last.month(), last.day(), session.dateStyle()));
    };
    return beside({days, Item([](Form& form) { return label("(" + dayOrder(form.session.dateStyle()) + ")")(form); })});
}

} // namespace qnvex::masterdata
