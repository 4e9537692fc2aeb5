#include "masterdata/forms.h"

#include "masterdata/bills/bills.h"
#include "masterdata/expenses/expenses.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/shared/choosers.h"

namespace qnvex::masterdata {

void registerForms(FormRegistry& forms) {
    registerExpenseClaims(forms);
    registerExpenseReports(forms);
    registerGoodsForm(forms);
    registerGoodsQuickAdd(forms);
    registerGoodsWindows(forms);
    registerGoodsPriceWindows(forms);
    registerGoodsPickers(forms);
    registerGoodsBatchPickers(forms);
    registerGoodsReports(forms);
    registerCategories(forms);
    registerWarehouses(forms);
    registerBills(forms);
    registerBillReport(forms);
    registerChoosers(forms);
    registerCustomers(forms);
    registerCustomerWindows(forms);
    registerSuppliers(forms);
    registerPartnerPickers(forms);
    registerPartnerPrints(forms);
    registerMailingLabels(forms);
}

} // namespace qnvex::masterdata
