// 客戶壽星名冊: the customers and contacts whose birthdays fall between two days of the year, in the order of the
// year's days. A customer holds ten birthdays: its own (`birthdate`, with its personal data) and those of its
// contacts two to ten (`birthdate2..birthdate10`).

#include "masterdata/shared/birthdays.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/shared/customer_contacts.h"
#include "masterdata/shared/search.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

// These columns exist for the list alone. Each holds the customer's own value or a contact's,
// which ctm keeps in separate columns.
constexpr auto person = textColumn("person", 50);
constexpr auto sexName = textColumn("sexname", 2);
constexpr auto telephone = textColumn("tel", 100);
constexpr auto mail = textColumn("mail", 100);

/// The whole of one customer's birthday, as its own or its contact's.
struct Birthday {
    QString who, sex, telephone, mail;
    Date date;
};

// Number 1 is the customer itself, under ctmname, and not the contact named on the customer form;
// numbers from 2 up come from contactOf. Number 3, for example, gives the name, sex, telephone,
// mail and birthday of the third contact.
Birthday birthdayOf(const Row& customer, int number) {
    if (number == 1)
        return {customer[ctm::ctmname], sexInWords(customer[ctm::sex]), customer[ctm::tel1], customer[ctm::email],
                customer[ctm::birthdate]};
    const Contact contact = contactOf(customer, number);
    return {contact.name, contact.sex, contact.telephone, contact.mail, contact.birthday};
}

Report birthdayList(Session& session, const Criteria& criteria) {
    const BirthdaySpan span(session, criteria);
    // The store applies only what concerns the customer. The birthdays are tested below, one by
    // one, as each row holds ten of them and a span of days in the year disregards the year of
    // birth.
    const Condition chosen =
        criteria.chosen(ctm::ctmno) && criteria.equals(ctm::ctmkname) && criteria.equals(ctm::salesno);
    WorkTable list({birthday, dayOfYear, ctm::ctmno, ctm::ctmname, person, sexName, ctm::birthdate, telephone, mail,
                    ctm::addressc});
    for (const Row& customer : session.store.fetch(visibleCustomers(session).where(chosen).orderBy({ctm::ctmno}))) {
        // One customer can give from none to ten lines.
        for (int number = 1; number <= contactsKept; ++number) {
            const Birthday born = birthdayOf(customer, number);
            // This is the sole test of the date, so a contact without a birthday is also left to
            // it.
            if (!span.holds(born.date))
                continue;
            Row& row = list.append();
            row.set(birthday, span.written(born.date));
            // The place in the year is what the list is sorted by; the written form is for
            // reading.
            row.set(dayOfYear, span.place(born.date));
            row.set(ctm::ctmno, customer[ctm::ctmno]);
            row.set(ctm::ctmname, customer[ctm::ctmname]);
            row.set(person, born.who);
            row.set(sexName, born.sex);
            // The column is borrowed from ctm but takes the date of the person on this line, which
            // for a contact is not the customer's own.
            row.set(ctm::birthdate, born.date);
            row.set(telephone, born.telephone);
            row.set(mail, born.mail);
            row.set(ctm::addressc, customer[ctm::addressc]);
        }
    }
    // The rows arrive by customer, whose birthdays lie scattered over the year, so they are put in
    // order only once all are collected. Birthdays on the same day follow the customer's code.
    list.sort({dayOfYear, ctm::ctmno});
    return {.rows = std::move(list)};
}

ReportKind birthdayReport() {
    return {
        .caption = "客戶壽星名冊列印",
        .criteria = rows({
            {customerRange()},
            {customerList(ctm::ctmno)},
            {birthdaysOfThisMonth()},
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
