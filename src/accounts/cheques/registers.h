#pragma once

// The two registers of cheques, received and issued: one table each, alike but for the partner and a few columns.
// The rules that cash and collect cheques work on lists of rows that carry each cheque's id and a tick.

#include "core/session/session.h"

namespace qnvex::accounts::cheques {

/// The states of a cheque in either register.
enum State { noState = 0, outstanding = 1, cashed = 2, returned = 3 };

/// What differs between the register of cheques received and that of cheques issued.
struct Register {
    const TableDef& table;
    Column<QString> checkno, cashino, accno;
    Column<Date> datadate, cashdate, pcashdate;
    Column<Decimal> amount;
    Column<int> outchk, cashday;
    Column<QString> titleno;
    /// The customer or supplier, and that table's code and name.
    Column<QString> partner;
    const TableDef& partners;
    Column<QString> partnerCode, partnerName;
    /// The date shown beside the account in the cashing list: of the collection, or of the transfer.
    Column<Date> handedOn;
    /// What the layouts' variables call the partner: ctm or sup, as in cBctmno and cCtmlist.
    const char* partnerVariable;
    /// Where the register keeps the day that a cheque was cashed, if it keeps one: an issued cheque's transfer date.
    std::optional<Column<Date>> cashedOn = {};
};

const Register& received();
const Register& issued();

/// Whether a row of a list is ticked.
inline constexpr auto ticked = logicalColumn("ticked");

/// The cheques with the partner's and the account's names.
Query withNames(const Register& book);
/// Every cheque with the partner's, the account's and the company's names, in cheque-number order.
Query everyCheque(const Register& book);

/// The outstanding cheques due on or before `due`, with the partner's and the account's names, in stored order, each
/// ticked.
WorkTable dueForCashing(Store& store, const Register& book, Date due);
/// Marks the ticked cheques of the list cashed on `day`, all in one transaction. Each is found by its id and changed
/// only while it is still outstanding; the numbers of those that were not are handed back, and they stay as they are.
/// Where the register keeps the day of cashing, a cheque without one takes `day`.
QStringList cash(Store& store, const Register& book, const WorkTable& list, Date day);

/// The received cheques that are not handed to a bank yet: neither account nor date of collection. With the
/// customer's and the account's names, in stored order, none ticked.
WorkTable awaitingCollection(Store& store);
/// Hands the ticked cheques of the list to `account` on `date`, all in one transaction. Each is found by its id and
/// changed only while it is still waiting; the numbers of those that were handed over meanwhile are handed back.
QStringList collect(Store& store, const WorkTable& list, const QString& account, Date date);

} // namespace qnvex::accounts::cheques
