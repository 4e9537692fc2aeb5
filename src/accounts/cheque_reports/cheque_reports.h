#pragma once

#include "accounts/forms.h"

namespace qnvex::accounts {

/// The period lists of cheques received and issued, the received cheques by salesperson, their aging, and the slips
/// and overprints of cheques issued.
void registerChequeReports(FormRegistry& forms);

// Each report's own.
void registerPeriodCheques(FormRegistry& forms);
void registerChequeAging(FormRegistry& forms);
void registerChequeSlips(FormRegistry& forms);

} // namespace qnvex::accounts
