#include "stockdocs/forms.h"

#include "stockdocs/costing/costing.h"
#include "stockdocs/receipts/receipt_form.h"
#include "stockdocs/reports/reports.h"

namespace qnvex::stockdocs {

void registerForms(FormRegistry& forms) {
    registerGoodsStockReports(forms);
    registerWarehouseStockReports(forms);
    registerMovementReports(forms);
    registerMonthForms(forms);
    registerClosedMonths(forms);
    registerCostForms(forms);
    registerReceiptForm(forms);
    registerReceiptDialogs(forms);
}

} // namespace qnvex::stockdocs
