/*
 * Passes one FormRegistry through the register functions of the stock documents, so that a single
 * call makes their forms known. The registry is the only thing the calls share here: none returns
 * a result that a later one uses. A group of forms that gets a register function of its own also
 * needs its call in this list.
 */
#include "stockdocs/forms.h"

#include "stockdocs/costing/costing.h"
#include "stockdocs/exchanges/exchange_form.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "stockdocs/lending/lending_form.h"
#include "stockdocs/lending_reports/lending_reports.h"
#include "stockdocs/lending_returns/return_form.h"
#include "stockdocs/lot_reports/lot_reports.h"
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/period_reports/period_reports.h"
#include "stockdocs/receipts/receipt_form.h"
#include "stockdocs/reports/reports.h"
#include "stockdocs/serial_numbers/serial_numbers.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "stockdocs/transfers/transfer_form.h"

namespace qnvex::stockdocs {

void registerForms(FormRegistry& forms) {
    registerGoodsStockReports(forms);
    registerWarehouseStockReports(forms);
    registerMovementReports(forms);
    registerMaterialIssueReports(forms);
    registerStockReceiptReports(forms);
    registerDailySalesReports(forms);
    // Adds the closing form as monthp and the monthly report as pmonthg.
    registerMonthForms(forms);
    registerCounterMonthReport(forms);
    registerClosedMonths(forms);
    registerCostForms(forms);
    registerTransferForm(forms);
    registerTransferQueries(forms);
    registerTransferPrints(forms);
    registerStocktakingForms(forms);
    registerStocktakingDialogs(forms);
    registerReceiptForm(forms);
    registerReceiptDialogs(forms);
    registerIssueForm(forms);
    registerIssueDialogs(forms);
    registerLendingReports(forms);
    registerLendingStatistics(forms);
    registerLendingForm(forms);
    registerLendingDialogs(forms);
    // The exchange form opens its query, browse window, print and lot dialog by name, and those
    // names are added by registerExchangeDialogs, so the two calls belong together.
    registerExchangeForm(forms);
    registerExchangeDialogs(forms);
    registerLendingReturnForm(forms);
    registerLendingReturnDialogs(forms);
    registerLendingReturnReport(forms);
    registerLotStockReports(forms);
    registerLotLendingReports(forms);
    registerLotMaintenance(forms);
    registerSerialNumberForm(forms);
    registerSerialNumberReports(forms);
    registerLandedCostForms(forms);
    registerLandedCostReport(forms);
}

} // namespace qnvex::stockdocs
