/*
 * Picks one contact of a customer out of the numbered columns of the customer's row, with the sex
 * code turned into a word.
 */
#include "masterdata/shared/customer_contacts.h"

#include "schema/tables/ctm.h"

namespace qnvex::masterdata {

Contact contactOf(const Row& customer, int number) {
    // The first of each run has no number of its own.
    const auto column = [number](const QString& stem) {
        // Number 1 reads "attention" itself; number 2 reads the name that the table gives for that
        // stem and 2.
        return number == 1 ? stem : ctm::table.numbered(stem, number).name;
    };
    Contact contact{.name = customer.value(column("attention")).toText(),
                    .sex = sexInWords(customer.value(column("sex")).to<int>()),
                    .birthday = customer.value(column("birthdate")).to<Date>()};
    // The first contact comes back with these two unset.
    if (number > 1) {
        contact.telephone = customer.value(column("atel")).toText();
        contact.mail = customer.value(column("aemail")).toText();
    }
    return contact;
}

QString sexInWords(int code) {
    // A code other than 1 or 2 gives an empty text.
    return code == 1 ? QString("男") : code == 2 ? QString("女") : QString();
}

} // namespace qnvex::masterdata
