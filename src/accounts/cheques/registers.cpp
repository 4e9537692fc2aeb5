/*
 * Builds the lists that the cashing and collection forms tick, and writes the ticked rows back.
 * Each list is fetched by a condition, and the matching save repeats that condition for each
 * cheque, so a list that has gone stale cannot overwrite a newer state. Both saves run through one
 * shared routine, and the two register descriptions let the same queries serve either table.
 */
#include "accounts/cheques/registers.h"

#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts::cheques {
namespace {

// The tick is added to the fetched rows in memory; the queries do not select it.
WorkTable tickedAs(WorkTable rows, bool tick) {
    WorkTable list = rows.widened({ticked});
    for (Row& row : list)
        row.set(ticked, tick);
    return list;
}

/// Writes `change` to each ticked row of the list that still meets `still`, in one transaction.
/// `changed` follows each change that was made, in the same transaction.
QStringList changeTicked(Store& store, const Register& book, const WorkTable& list, const std::vector<Selected>& change,
                         const Condition& still, const std::function<void(const Row&)>& changed = {}) {
    QStringList passedOver;
    Transaction transaction(store);
    for (const Row& row : list) {
        if (!row[ticked])
            continue;
        // The test and the change are one statement, so nothing can slip in between them. Zero
        // rows updated means the cheque no longer meets `still`: its number is kept and the loop
        // goes on.
        if (store.update(book.table, change, rowId(book.table) == row.id() && still) == 0)
            passedOver << row[book.checkno];
        else if (changed)
            changed(row);
    }
    // Reached only when no update has thrown; passed-over cheques do not prevent it.
    transaction.commit();
    return passedOver;
}

} // namespace

Query withNames(const Register& book) {
    // Left joins keep a cheque in the list even when its partner or account is not on file.
    return from(book.table)
        .leftJoin(book.partners, book.partnerCode == book.partner)
        .leftJoin(account::table, account::accno == book.accno)
        .alsoSelect({book.partnerName, account::accname});
}

const Register& received() {
    using namespace checkin;
    // Filled by position, in the order of the struct's fields. cashedOn is left out, so cash()
    // records no day here.
    static const Register book{table,      checkno,    cashino,      accno,     datadate, cashdate,
                               pcashdate,  amount,     outchk,       cashday,   titleno,  ctmno,
                               ctm::table, ctm::ctmno, ctm::ctmname, wdatadate, "ctm"};
    return book;
}

const Register& issued() {
    using namespace checkout;
    // indate appears twice: as handedOn, to be shown, and as cashedOn, to be filled.
    static const Register book{table,      checkno,    cashino,      accno,   datadate, cashdate,
                               pcashdate,  amount,     outchk,       cashday, titleno,  supno,
                               sup::table, sup::supno, sup::supname, indate,  "sup",    indate};
    return book;
}

Query everyCheque(const Register& book) {
    return withNames(book)
        .leftJoin(company::table, company::titleno == book.titleno)
        .alsoSelect({company::titlename})
        .orderBy({book.checkno});
}

WorkTable dueForCashing(Store& store, const Register& book, Date due) {
    return tickedAs(store.fetch(withNames(book).where(book.cashdate <= due && book.outchk == outstanding)), true);
}

QStringList cash(Store& store, const Register& book, const WorkTable& list, Date day) {
    const auto recordDay = [&](const Row& row) {
        // Runs only after the state was changed. A transfer date already entered is kept; only an
        // empty one takes `day`.
        if (book.cashedOn)
            store.update(book.table, {{*book.cashedOn, day}},
                         rowId(book.table) == row.id() && *book.cashedOn == Date());
    };
    return changeTicked(store, book, list, {{book.outchk, cashed}}, book.outchk == outstanding, recordDay);
}

WorkTable awaitingCollection(Store& store) {
    const Register& book = received();
    // Both must be blank: a cheque with an account but no collection date is not listed.
    return tickedAs(store.fetch(withNames(book).where(checkin::wdatadate == Date() && checkin::accno == QString())),
                    false);
}

QStringList collect(Store& store, const WorkTable& list, const QString& account, Date date) {
    // Keep this condition the same as in awaitingCollection(), or listed cheques would be passed
    // over.
    return changeTicked(store, received(), list, {{checkin::accno, account}, {checkin::wdatadate, date}},
                        checkin::wdatadate == Date() && checkin::accno == QString());
}

} // namespace qnvex::accounts::cheques
