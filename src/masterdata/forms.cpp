/*
 * Fills one registry with the master data forms by handing it to each area's registration function
 * in turn. The areas keep their forms to themselves and expose only these functions through their
 * headers. The calls return nothing and share no state here but the registry. A new area needs its
 * header included and its function called here, or its forms will not be registered by this path.
 */
#include "masterdata/forms.h"

#include "masterdata/addresses/addresses.h"
#include "masterdata/bills/bills.h"
#include "masterdata/commissions/commissions.h"
#include "masterdata/consumers/consumers.h"
#include "masterdata/contacts/contacts.h"
#include "masterdata/expenses/expenses.h"
#include "masterdata/export/export.h"
#include "masterdata/front_desk/front_desk.h"
#include "masterdata/goods/goods.h"
#include "masterdata/mail/mail.h"
#include "masterdata/partners/partners.h"
#include "masterdata/prospects/prospects.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/tables/tables.h"

namespace qnvex::masterdata {

void registerForms(FormRegistry& forms) {
    registerTablePickers(forms);
    registerCodeTables(forms);
    registerBankAccounts(forms);
    registerCompanies(forms);
    registerStandardTexts(forms);
    registerSmallRecords(forms);
    registerExportMasters(forms);
    registerCommissions(forms);
    registerAddressHelper(forms);
    registerAddressMaintenance(forms);
    registerBulkMail(forms);
    registerBatchMail(forms);
    registerProspects(forms);
    registerVisitCards(forms);
    registerFollowUps(forms);
    registerBoard(forms);
    registerProspectReports(forms);
    registerConsumers(forms);
    registerConsumerReports(forms);
    // The claim form names "pecost1" as its print form, which the next call adds, so the two
    // belong together.
    registerExpenseClaims(forms);
    registerExpenseReports(forms);
    registerGoodsForm(forms);
    registerGoodsQuickAdd(forms);
    registerGoodsWindows(forms);
    registerGoodsPriceWindows(forms);
    registerGoodsPickers(forms);
    registerGoodsBatchPickers(forms);
    registerGoodsReports(forms);
    registerPriceAdjustment(forms);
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
    registerBirthdays(forms);
    registerMailingLabels(forms);
    // Stands for several registrations, since registerFrontDesk passes the registry on to four
    // functions of its own.
    registerFrontDesk(forms);
}

} // namespace qnvex::masterdata
