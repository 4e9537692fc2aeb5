#pragma once

// What the customer statements share: the choice of customers, the customer's particulars and the figures as the
// layouts name them.

#include "core/output/report.h"
#include "framework/controls/criteria_fields.h"
#include "trade/settlement/statement.h"

namespace qnvex::accounts {

/// The accounts month of a statement, or the first of its months.
inline constexpr auto month = textColumn("monthsec", 10);

/// The hint beside the criteria of a run that F4 stops.
inline const QString stopHint = "（按 F4 中 斷 列 印）";

/// Tells whether F4 asks the run to stop.
using StopTest = std::function<bool()>;

/// Where the customers of a run come from: their sales slips, and perhaps their returns, of any month.
struct Chosen {
    bool withReturns = true;
    /// Only documents of the user's data groups.
    bool inGroups = true;
};

/// The partners that rows of `tables` name in the partner's column and that `wanted` admits, each once, in code order.
QStringList partnersIn(Session& session, const std::vector<const TableDef*>& tables, const Column<QString>& partner,
                       const std::function<Condition(const TableDef& table, const Column<QString>& partner)>& wanted);

/// The customers within the range and on the list who have such a document, in number order.
QStringList chosenCustomers(Session& session, const Criteria& criteria, const Chosen& chosen);

/// The customer's number, name, telephone, fax, delivery address, postcode and `mailing` address, blank where the
/// customer is not on file.
std::map<QString, Value> customerValues(Session& session, const QString& customer, const Column<QString>& mailing);
/// The same from the customer's record as read.
std::map<QString, Value> customerValues(const QString& customer, const Row& record, const Column<QString>& mailing);

/// The decimals that the layouts print in (A for the amounts), the range of customers and setting 1:273.
std::map<QString, Value> statementValues(Session& session, const Criteria& criteria);
/// The amount decimals of the figures.
int statementDecimals(const Session& session);

/// The figures as every statement names them.
void putFigures(std::map<QString, Value>& values, const trade::StatementFigures& figures);
/// What the totals count that the statement does not list, for the line that says so: how many documents
/// (`nLeftcount`), their amount, tax and what was received and discounted on them (`lnLeftamount`, `lnLefttax`,
/// `lnLeftpay`).
void putLeftOut(std::map<QString, Value>& values, const trade::LeftOut& leftOut);

/// What a statement whose rows are its listed documents reads of them: what the criteria's layout prints, beside what
/// the statement lists them by; unset, they are read whole, as an export hands them to a site's script.
std::optional<std::set<QString>> documentsRead(const Criteria& criteria);

/// The row that carries the balance brought forward at the head of a statement of documents.
void addBroughtForward(WorkTable& rows, const Decimal& balance);

} // namespace qnvex::accounts
