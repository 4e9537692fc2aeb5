// 客戶壽星名冊列印處理: the customers' people whose birthdays fall within a stretch of the year, in the order of the
// birthdays: the customer's own contact and each of the nine others.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

constexpr auto period = dateColumn("period");
constexpr auto person = textColumn("person", 100);
constexpr auto phone = textColumn("phone", 100);
constexpr auto birthday = dateColumn("birthday");
/// Month and day, for the order over the year.
constexpr auto dayOfYear = integerColumn("monthday");

int monthDay(Date date) {
    return date.month() * 100 + date.day();
}

Report birthdays(Session& session, const Criteria& criteria) {
    const Date start = criteria[period], end = criteria.end(period);
    const int first = start.isEmpty() ? 101 : monthDay(start), last = end.isEmpty() ? 1231 : monthDay(end);
    // A stretch from December into January goes over the year's end.
    const auto within = [&](Date date) {
        const int day = monthDay(date);
        return first <= last ? day >= first && day <= last : day >= first || day <= last;
    };
    WorkTable rows({ctm::ctmno, ctm::ctmname, person, phone, birthday, dayOfYear});
    const WorkTable customers = session.store.fetch(from(ctm::table).where(criteria.range(ctm::ctmno)));
    for (const Row& customer : customers) {
        for (int number = 1; number <= 10; ++number) {
            const auto column = [&](const char* stem) {
                return number == 1 ? Name(stem) : ctm::table.numbered(stem, number).name;
            };
            const Date born = customer.value(column("birthdate")).toDate();
            if (born.isEmpty() || !within(born))
                continue;
            const QString tel = customer.value(number == 1 ? Name("tel1") : column("atel")).toText();
            rows.append()
                .set(ctm::ctmno, customer[ctm::ctmno])
                .set(ctm::ctmname, customer[ctm::ctmname])
                .set(person, customer.value(column("attention")).toText())
                .set(phone, tel)
                .set(birthday, born)
                .set(dayOfYear, monthDay(born));
        }
    }
    // From the stretch's first day on, over the year's end where it goes so.
    for (Row& row : rows)
        if (first > last && row[dayOfYear] < first)
            row.set(dayOfYear, row[dayOfYear] + 10000);
    rows.sort({dayOfYear, ctm::ctmno});
    return {.rows = std::move(rows)};
}

ReportKind birthdayReport() {
    return {
        .caption = "客戶壽星名冊列印處理",
        .criteria = rows({
            {range(period, "生日期間 從", Prefill::thisMonth)},
            {label("只比較月日，不論年份。")},
            {customerRange(ctm::ctmno)},
        }),
        .layout = "rppbirth",
        .run = birthdays,
        .whenEmpty = {BoxKind::information, "無此資料"},
    };
}

} // namespace

void registerBirthdays(FormRegistry& forms) {
    forms.add("pbirth", birthdayReport);
}

} // namespace qnvex::masterdata
