#pragma once

#include "accounts/forms.h"

namespace qnvex::accounts {

/// The statistics of receivables, the period list of what is receivable, the period list of advances and the
/// receivables per salesperson of a period.
void registerPeriodReports(FormRegistry& forms);

// Each report's own.
void registerStatistics(FormRegistry& forms);
void registerPeriodReceivables(FormRegistry& forms);
void registerAdvances(FormRegistry& forms);
void registerSalespersonReceivables(FormRegistry& forms);
/// The open slips whose money is expected within a period, on both sides.
void registerExpectedPayments(FormRegistry& forms);
/// Each salesperson's customers month by month over up to a year.
void registerYearlyReceivables(FormRegistry& forms);
/// The customers' advances and what write-offs spent of them.
void registerAdvanceUse(FormRegistry& forms);
/// Each supplier's slips, payments and returns of a range of accounts months.
void registerPayablesStatistics(FormRegistry& forms);

} // namespace qnvex::accounts
