#pragma once

#include "platform/store/row.h"

namespace qnvex::masterdata {

/// What a customer keeps of one of its ten contacts.
struct Contact {
    QString name, sex, telephone, mail;
    Date birthday;
};

/// How many contacts a customer keeps.
inline constexpr int contactsKept = 10;

/// The customer's contact `number`, 1 to `contactsKept`. The first is the one the customer names as its own
/// (`attention`), with the unnumbered sex and birthday, and keeps no telephone or mail apart from the customer's.
Contact contactOf(const Row& customer, int number);

/// A sex as the customer table codes it, 1 男 and 2 女, in words; blank for any other.
QString sexInWords(int code);

} // namespace qnvex::masterdata
