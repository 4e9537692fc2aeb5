// 客戶基本資料卡列印: a card of each customer in a range, with its addresses, contacts, terms and credit.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/customer_contacts.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

// The columns from here on are added to the customer's row for printing: customerCards fills the
// terms, contactLines the rest.
constexpr auto terms = textColumn("terms", 40);
constexpr auto contact = textColumn("contact", 30);
constexpr auto contactSex = textColumn("contactsex", 2);
constexpr auto contactTel = textColumn("contacttel", 30);
constexpr auto contactMail = textColumn("contactmail", 60);
constexpr auto contactBirth = dateColumn("contactbirth");

/// A line of the card for each contact that has a name, the first being the one the customer names as its own; a
/// customer without any still has its card.
WorkTable contactLines(const WorkTable& customers) {
    // The shape is taken from the rows handed in, so the terms column added earlier is carried
    // along.
    WorkTable lines(WorkTable(customers.shape()).widened({contact, contactSex, contactTel, contactMail, contactBirth}));
    for (const Row& customer : customers) {
        // The count before the contacts shows afterwards whether this customer got any line.
        const int before = lines.size();
        for (int number = 1; number <= contactsKept; ++number) {
            const Contact named = contactOf(customer, number);
            // Gaps are passed over: with only contacts 1 and 4 named, the card has two lines. A
            // name of blanks counts as none.
            if (named.name.trimmed().isEmpty())
                continue;
            // Each line repeats all of the customer's columns and then adds one contact.
            Row& line = lines.append(customer);
            line.set(contact, named.name);
            line.set(contactSex, named.sex);
            line.set(contactBirth, named.birthday);
            line.set(contactTel, named.telephone);
            line.set(contactMail, named.mail);
        }
        if (lines.size() == before)
            lines.append(customer);
    }
    return lines;
}

Report customerCards(Session& session, const Criteria& criteria) {
    // Sorting by code also keeps a card's lines together, since contactLines goes through the
    // customers in this order.
    WorkTable customers = session.store.fetch(
        from(ctm::table).where(criteria.range(ctm::ctmno) && criteria.range(ctm::salesno)).orderBy({ctm::ctmno}));
    // The column has to be there before the loop sets it.
    customers = customers.widened({terms});
    // The second choice of the box that paymentTerms builds; any other value is printed as 貨到.
    constexpr int monthly = 2;
    for (Row& customer : customers) {
        // With neither a kind nor a number of days the terms stay blank, and the closing day is
        // then not printed either.
        if (customer[ctm::paytype] == 0 && customer[ctm::payday] == 0)
            continue;
        // Kind 2 with 30 days and closing day 25 gives "月結 30 天，每月 25 日結帳"; with closing day 0 the
        // part from the comma on is left out.
        customer.set(terms, QString("%1 %2 天%3")
                                .arg(customer[ctm::paytype] == monthly ? "月結" : "貨到")
                                .arg(customer[ctm::payday])
                                .arg(customer[ctm::debtday] ? QString("，每月 %1 日結帳").arg(customer[ctm::debtday])
                                                            : QString()));
    }
    // The lines are made last, because each copies the customer's row with its finished terms.
    return {.rows = contactLines(customers)};
}

ReportKind customerCardReport() {
    return {
        .caption = "客戶基本資料卡列印",
        .criteria = rows({
            {customerRange(ctm::ctmno)},
            {range(ctm::salesno, "業務代號 從", refer::salesperson)},
        }),
        .layout = "rppctmcard",
        .run = customerCards,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerCustomerCards(FormRegistry& forms) {
    forms.add("pctmcard", customerCardReport);
}

} // namespace qnvex::masterdata
