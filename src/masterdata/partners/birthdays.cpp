// 客戶壽星名冊: the customers and contacts whose birthdays fall between two days of the year, in the order of the
// year's days. A customer holds ten birthdays: its own (`birthdate`, with its personal data) and those of its
// contacts two to ten (`birthdate2..birthdate10`).

#include "core/calendar/calendar.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/contacts.h"
#include "masterdata/partners/partners.h"
#include "masterdata/partners/search.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

/// The days of the year as a month and a day, written as the dates are without their year: "03.15"; the column of
/// the list as well.
constexpr auto birthday = textColumn("birthday", 5);

constexpr auto person = textColumn("person", 50);
constexpr auto sexName = textColumn("sexname", 2);
constexpr auto telephone = textColumn("tel", 100);
constexpr auto mail = textColumn("mail", 100);
constexpr auto dayOfYear = integerColumn("monthday");

/// A day of the year as a month and a day, 101 to 1231.
int monthDay(int month, int day) {
    return month * 100 + day;
}

/// The whole of one customer's birthday, as its own or its contact's.
struct Birthday {
    QString who, sex, telephone, mail;
    Date date;
};

Birthday birthdayOf(const Row& customer, int number) {
    if (number == 1)
        return {customer[ctm::ctmname], sexInWords(customer[ctm::sex]), customer[ctm::tel1], customer[ctm::email],
                customer[ctm::birthdate]};
    const Contact contact = contactOf(customer, number);
    return {contact.name, contact.sex, contact.telephone, contact.mail, contact.birthday};
}

/// What the boxes take, in the words of the date style.
QString dayOrder(DateStyle style) {
    return style == DateStyle::dayMonthYear ? "日月" : "月日";
}

/// A typed day of the year, "3.15", "03.15" or "0315" in the era style, as 315.
int typedDay(const Session& session, const QString& typed) {
    const DateStyle style = session.dateStyle();
    const auto day = typedMonthDay(typed, style);
    if (!day)
        throw Refusal(QString("生日請輸入%1,如 %2").arg(dayOrder(style), monthDay(3, 15, style)), BoxKind::stop);
    return monthDay(day->first, day->second);
}

Report birthdayList(Session& session, const Criteria& criteria) {
    const int from = typedDay(session, criteria[birthday]);
    const int to = typedDay(session, criteria.end(birthday));
    // From December into January the days wrap round the year's end.
    const auto wanted = [&](int day) { return from <= to ? day >= from && day <= to : day >= from || day <= to; };

    const Condition chosen =
        criteria.chosen(ctm::ctmno) && criteria.equals(ctm::ctmkname) && criteria.equals(ctm::salesno);
    WorkTable list({birthday, dayOfYear, ctm::ctmno, ctm::ctmname, person, sexName, ctm::birthdate, telephone, mail,
                    ctm::addressc});
    for (const Row& customer : session.store.fetch(visibleCustomers(session).where(chosen).orderBy({ctm::ctmno}))) {
        for (int number = 1; number <= contactsKept; ++number) {
            const Birthday born = birthdayOf(customer, number);
            if (born.date.isEmpty() || !wanted(monthDay(born.date.month(), born.date.day())))
                continue;
            Row& row = list.append();
            row.set(birthday, monthDay(born.date.month(), born.date.day(), session.dateStyle()));
            row.set(dayOfYear, monthDay(born.date.month(), born.date.day()));
            row.set(ctm::ctmno, customer[ctm::ctmno]);
            row.set(ctm::ctmname, customer[ctm::ctmname]);
            row.set(person, born.who);
            row.set(sexName, born.sex);
            row.set(ctm::birthdate, born.date);
            row.set(telephone, born.telephone);
            row.set(mail, born.mail);
            row.set(ctm::addressc, customer[ctm::addressc]);
        }
    }
    // Within a wrapped range January's days come after December's.
    if (from > to)
        for (Row& row : list)
            if (row[dayOfYear] < from)
                row.set(dayOfYear, row[dayOfYear] + 1300);
    list.sort({dayOfYear, ctm::ctmno});
    return {.rows = std::move(list)};
}

/// This month's first and last day.
Range thisMonth() {
    Range days = range(birthday, "生日 從", Prefill::nothing);
    days.from.firstValue = [](Session& session) {
        return Value(monthDay(session.today().month(), 1, session.dateStyle()));
    };
    days.to.firstValue = [](Session& session) {
        const Date last = session.today().lastOfMonth();
        return Value(monthDay(last.month(), last.day(), session.dateStyle()));
    };
    return days;
}

ReportKind birthdayReport() {
    return {
        .caption = "客戶壽星名冊列印",
        .criteria = rows({
            {customerRange()},
            {customerList(ctm::ctmno)},
            {beside({thisMonth(),
                     Item([](Form& form) { return label("(" + dayOrder(form.session.dateStyle()) + ")")(form); })})},
            {blankForAll(customerCategory("類        別"))},
            {blankForAll(combo(ctm::salesno, "業務代號", refer::salespeople))},
            {label("*含客戶本人及聯絡人2~10之生日")},
        }),
        .layout = "rpbirth",
        .run = birthdayList,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerBirthdays(FormRegistry& forms) {
    forms.add("pbirth", birthdayReport);
}

} // namespace qnvex::masterdata
