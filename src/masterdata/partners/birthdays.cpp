// 客戶壽星名冊: the customers and contacts whose birthdays fall between two days of the year, in the order of the
// year's days. A customer holds ten birthdays: its own (`birthdate`, with its personal data) and those of its
// contacts two to ten (`birthdate2..birthdate10`).

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/partners/search.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

/// The days of the year as a month and a day, "03/15"; the column of the list as well.
constexpr auto birthday = textColumn("birthday", 5);

constexpr auto person = textColumn("person", 50);
constexpr auto sexName = textColumn("sexname", 2);
constexpr auto telephone = textColumn("tel", 100);
constexpr auto mail = textColumn("mail", 100);
constexpr auto dayOfYear = integerColumn("monthday");

constexpr int birthdays = 10;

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
    const auto column = [number](const QString& stem) { return ctm::table.numbered(stem, number).name; };
    const auto sexOf = [](int code) { return code == 1 ? QString("男") : code == 2 ? QString("女") : QString(); };
    if (number == 1)
        return {customer[ctm::ctmname], sexOf(customer[ctm::sex]), customer[ctm::tel1], customer[ctm::email],
                customer[ctm::birthdate]};
    return {customer.value(column("attention")).toText(), sexOf(customer.value(column("sex")).to<int>()),
            customer.value(column("atel")).toText(), customer.value(column("aemail")).toText(),
            customer.value(column("birthdate")).to<Date>()};
}

/// A typed day of the year, "3/15", "03/15" or "0315", as 315.
int typedDay(const QString& typed) {
    static const QRegularExpression form(R"(^\s*(\d{1,2})\s*/\s*(\d{1,2})\s*$|^\s*(\d{2})(\d{2})\s*$)");
    const QRegularExpressionMatch match = form.match(typed);
    const int month = match.captured(match.hasCaptured(1) ? 1 : 3).toInt();
    const int day = match.captured(match.hasCaptured(1) ? 2 : 4).toInt();
    if (!match.hasMatch() || month < 1 || month > 12 || day < 1 || day > 31)
        throw Refusal("生日請輸入月/日,如 03/15", BoxKind::stop);
    return monthDay(month, day);
}

Report birthdayList(Session& session, const Criteria& criteria) {
    const int from = typedDay(criteria[birthday]);
    const int to = typedDay(criteria.end(birthday));
    // From December into January the days wrap round the year's end.
    const auto wanted = [&](int day) { return from <= to ? day >= from && day <= to : day >= from || day <= to; };

    const Condition chosen =
        criteria.chosen(ctm::ctmno) && criteria.equals(ctm::ctmkname) && criteria.equals(ctm::salesno);
    WorkTable list({birthday, dayOfYear, ctm::ctmno, ctm::ctmname, person, sexName, ctm::birthdate, telephone, mail,
                    ctm::addressc});
    for (const Row& customer : session.store.fetch(visibleCustomers(session).where(chosen).orderBy({ctm::ctmno}))) {
        for (int number = 1; number <= birthdays; ++number) {
            const Birthday born = birthdayOf(customer, number);
            if (born.date.isEmpty() || !wanted(monthDay(born.date.month(), born.date.day())))
                continue;
            Row& row = list.append();
            row.set(birthday,
                    QString("%1/%2").arg(born.date.month(), 2, 10, QChar('0')).arg(born.date.day(), 2, 10, QChar('0')));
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
    days.from.firstValue = [](Session& session) { return Value(session.today().toQDate().toString("MM/01")); };
    days.to.firstValue = [](Session& session) {
        return Value(session.today().lastOfMonth().toQDate().toString("MM/dd"));
    };
    return days;
}

ReportKind birthdayReport() {
    return {
        .caption = "客戶壽星名冊列印",
        .criteria = rows({
            {customerRange()},
            {customerList(ctm::ctmno)},
            {beside({thisMonth(), label("(月/日)")})},
            {blankForAll(customerCategory("類        別"))},
            {blankForAll(combo(ctm::salesno, "業務代號", refer::salespeople))},
            {label("*含客戶本人及聯絡人2~10之生日")},
        }),
        .layout = "rpbirth",
        .run = birthdayList,
        .whenEmpty = {BoxKind::information, "無此資料"},
    };
}

} // namespace

void registerBirthdays(FormRegistry& forms) {
    forms.add("pbirth", birthdayReport);
}

} // namespace qnvex::masterdata
