#pragma once

#include "accounts/statement_forms/customers.h"

namespace qnvex::accounts {

/// The customers who have a sales slip, of any month and data group.
QStringList lineStatementCustomers(Session& session, const Criteria& criteria);
/// One customer's statement by lines of the accounts month `monthsec`; without rows when the customer gets none.
std::optional<Report> lineStatement(Session& session, const Criteria& criteria, const QString& customer,
                                    const StopTest& stopAsked);

} // namespace qnvex::accounts
