/*
 * Fills the one registry of forms: first each business module adds its own windows, then the
 * program's general windows and the exchange windows follow, and the menu is tied to them at the
 * end. The registry is only passed along by reference, and nothing is kept here.
 */
#include "app/forms.h"

#include "accounts/forms.h"
#include "app/menu/menu.h"
#include "invoices/forms.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "reports/forms.h"
#include "salesdocs/forms.h"
#include "stockdocs/forms.h"
#include "trade/forms.h"

namespace qnvex::app {

void registerForms(FormRegistry& forms) {
    // The namespace is needed in these calls: a plain `registerForms(forms)` would call this very
    // function again without end.
    masterdata::registerForms(forms);
    trade::registerForms(forms);
    purchasing::registerForms(forms);
    salesdocs::registerForms(forms);
    stockdocs::registerForms(forms);
    invoices::registerForms(forms);
    accounts::registerForms(forms);
    reports::registerForms(forms);

    registerMainScreen(forms);
    registerLogin(forms);
    registerUserForm(forms);
    registerUserDialogs(forms);
    registerGroupsAndTerminals(forms);
    registerShopFrontStaff(forms);
    registerReminders(forms);
    registerSettingsForms(forms);
    registerCompanyTitle(forms);
    registerSwitchOver(forms);
    registerHelpViewer(forms);
    registerHelpTopics(forms);
    registerLogQuery(forms);
    registerVersionNotes(forms);
    registerReindexForm(forms);
    registerBackupForms(forms);
    registerHistoryDeletion(forms);
    registerCarryForward(forms);
    registerCodeChange(forms);
    registerConsole(forms);
    registerExchangeLauncher(forms);
    exchange::registerSalesExchange(forms);
    registerLabelExport(forms);
    registerMasterImports(forms);
    exchange::registerGoodsExchange(forms);
    exchange::registerPartnerExchange(forms);
    exchange::registerInvoiceTrackImport(forms);
    exchange::registerOrderExchange(forms);
    exchange::registerReceivingExchange(forms);
    exchange::registerReturnExchange(forms);
    exchange::registerOlderSlips(forms);
    exchange::registerPurchaseOrderExchange(forms);
    exchange::registerFileTransfers(forms);
    // Stays last, so that the registry it gets already holds the forms of all the calls above; a
    // registration added below it would come too late for it.
    assignMenuCells(forms);
}

} // namespace qnvex::app
