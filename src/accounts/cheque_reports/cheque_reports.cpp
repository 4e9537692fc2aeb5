/*
 * Registers the cheque reports by passing one registry to each group's own function.
 */
#include "accounts/cheque_reports/cheque_reports.h"

namespace qnvex::accounts {

void registerChequeReports(FormRegistry& forms) {
    registerPeriodCheques(forms);
    registerChequeAging(forms);
    registerChequeSlips(forms);
}

} // namespace qnvex::accounts
