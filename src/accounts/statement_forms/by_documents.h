#pragma once

// The statements that list documents, one row per sales slip and open return after the balance brought forward: of
// one accounts month (`pctmde3`, and by customer category `pctmdekd`), for mailing over a range of months
// (`pctmde5`) or of dates (`pctmded`).

#include "accounts/statement_forms/customers.h"

namespace qnvex::accounts {

inline constexpr auto category = textColumn("ctmkname", 20);
inline constexpr auto period = dateColumn("tradedate");
/// 1 一般, 2 郵寄式; and which of the customer's addresses it is mailed to.
inline constexpr auto printFormat = integerColumn("ptype");
inline constexpr auto mailedTo = integerColumn("padd");

/// The customers with a slip or a return within the range, on the list and in the user's data groups, and
/// for `pctmdekd` of the chosen category.
QStringList monthStatementCustomers(Session& session, const Criteria& criteria);
/// One customer's statement of the accounts month `monthsec`.
std::optional<Report> monthStatement(Session& session, const Criteria& criteria, const QString& customer,
                                     const StopTest& stopAsked);

/// The same with the slips and returns of the mailing statement's months or dates.
QStringList mailingCustomers(Session& session, const Criteria& criteria);
std::optional<Report> mailingStatement(Session& session, const Criteria& criteria, const QString& customer,
                                       const StopTest& stopAsked);

/// The layout of the mailing statement: by its print format, and with the footer that setting 2:159 names.
QString mailingLayout(Session& session, const Criteria& criteria);

} // namespace qnvex::accounts
