#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::app {

/// Every form of the program but the framework's own.
void registerForms(FormRegistry& forms);

void registerMainScreen(FormRegistry& forms);
void registerLogin(FormRegistry& forms);
void registerUserForm(FormRegistry& forms);
void registerUserDialogs(FormRegistry& forms);
void registerGroupsAndTerminals(FormRegistry& forms);
/// `psusermark`, the shop front's staff, and their picker `seekpsuser`.
void registerShopFrontStaff(FormRegistry& forms);
void registerReminders(FormRegistry& forms);
/// `setmark`, and `advmark`, whose option `wizard` is the number of the module to show.
void registerSettingsForms(FormRegistry& forms);
void registerCompanyTitle(FormRegistry& forms);
void registerSwitchOver(FormRegistry& forms);
/// `helpview` opens at the topic whose title or number is the key.
void registerHelpViewer(FormRegistry& forms);
void registerHelpTopics(FormRegistry& forms);
void registerLogQuery(FormRegistry& forms);
void registerVersionNotes(FormRegistry& forms);
void registerReindexForm(FormRegistry& forms);
void registerBackupForms(FormRegistry& forms);
void registerHistoryDeletion(FormRegistry& forms);
/// `outptran`, the carry-forward of documents to the history tables.
void registerCarryForward(FormRegistry& forms);
/// `chgnofmt`, the change of a code in every table that holds it.
void registerCodeChange(FormRegistry& forms);
void registerConsole(FormRegistry& forms);
void registerExchangeLauncher(FormRegistry& forms);
void registerLabelExport(FormRegistry& forms);
/// `goodsin`, `supin` and `ctmin`.
void registerMasterImports(FormRegistry& forms);

namespace exchange {
void registerSalesExchange(FormRegistry& forms);
void registerGoodsExchange(FormRegistry& forms);
void registerPartnerExchange(FormRegistry& forms);
void registerInvoiceTrackImport(FormRegistry& forms);
void registerOrderExchange(FormRegistry& forms);
void registerReceivingExchange(FormRegistry& forms);
void registerReturnExchange(FormRegistry& forms);
void registerOlderSlips(FormRegistry& forms);
void registerPurchaseOrderExchange(FormRegistry& forms);
/// `wz_ftp`, `updsys` and `downsys`.
void registerFileTransfers(FormRegistry& forms);
} // namespace exchange

} // namespace qnvex::app
