#pragma once

#include "core/session/session.h"
#include "platform/store/reads_ahead.h"
#include "trade/document/document.h"

namespace qnvex::trade {

/// Who keyed a document, and the data group that sees it: the salesperson's where setting 9:38 asks for it, else the
/// clerk's. What the header already holds stays.
/// When a slip delivered that day falls due by the customer's terms, and when the customer's cheque is cashed, as
/// the slip stores it.
struct DueDates {
    Date payment;
    QString cashing;
};
DueDates dueDatesOf(Session& session, const Row& customer, Date delivered);

void stampKeyer(Session& session, Row& header);

/// A sales slip's header as the slip form fills it, wherever the slip was made: its keyer and data group, and its
/// accounts month by the customer's closing day, wherever they are blank; a new slip also takes the time, the home
/// currency at a rate of 1, the customer's salesperson, department and address, and its due dates by the customer's
/// terms, where they are blank.
void stampSlip(Session& session, Document& slip);
/// A sales return's, as the return form fills it: the same, with the accounts month by the customer's closing day only
/// where setting 2:161 asks for it.
void stampReturn(Session& session, Document& back);
/// The currency that stamping gives a new sale that has none.
std::optional<QString> stampedCurrency(const Session& session, const Document& sale);
/// What stamping a sale reads, to ask it ahead: the customer.
ReadsAhead::Reads stampAsks(const Document& sale);

} // namespace qnvex::trade
