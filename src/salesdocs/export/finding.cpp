// Finding invoices and packing lists: their pickers and browse windows.

#include "salesdocs/export/export.h"
#include "schema/tables/ctm.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "schema/views.h"

namespace qnvex::salesdocs {

// The names given here are the ones the rest of the module refers to: invoiceEditor and
// packingEditor each name a picker and a browse window, and the number fields of both forms name
// the pickers again. An entry renamed here has to be renamed there too.
void registerExportFinding(FormRegistry& forms) {
    // This picker serves two places, the invoice's own number field and the packing list's Invoice
    // No, so it has to keep offering invoice::invono.
    forms.add("seekinvo", [] {
        return Picker{"INVOICE選擇視窗",
                      views::invoice_sv,
                      {field(invoice::invono, "Invoice No"), field(invoice::datadate, "日期"),
                       field(invoice::ctmno, "客戶代號"),
                       lookedUp(ctm::ctmname, "客戶名稱", invoice::ctmno).width(24)}};
    });
    // Reads the same view as the invoice editor. The currency stands just before the total because
    // customers are billed in different currencies.
    forms.add("lookinvobrs", [] {
        return BrowseWindow{
            "INVOICE資料瀏覽",
            views::invoice_v,
            {field(invoice::invono, "Invoice No"), field(invoice::datadate, "日期"), field(invoice::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", invoice::ctmno).width(20), field(invoice::curtype, "幣別").width(4),
             field(invoice::chaamt, "總計金額").amount(), field(invoice::shipto, "To"), field(invoice::etp, "ETD")},
            {{"Invoice No", invoice::invono}, {"日期", invoice::datadate}, {"客戶代號", invoice::ctmno}}};
    });
    // A packing list keeps its own number in packing::invono and that of the invoice it was made
    // from in packing::invono2, so both are shown.
    forms.add("seekpacking", [] {
        return Picker{"PACKING選擇視窗",
                      views::packing_sv,
                      {field(packing::invono, "Packing No"), field(packing::datadate, "日期"),
                       field(packing::invono2, "Invoice No").width(10), field(packing::ctmno, "客戶代號"),
                       lookedUp(ctm::ctmname, "客戶名稱", packing::ctmno).width(24)}};
    });
    forms.add("lookpackingbrs", [] {
        return BrowseWindow{
            "PACKING資料瀏覽",
            views::packing_v,
            {field(packing::invono, "Packing No"), field(packing::datadate, "日期"),
             field(packing::invono2, "Invoice No").width(10), field(packing::ctmno, "客戶代號"),
             lookedUp(ctm::ctmname, "客戶名稱", packing::ctmno).width(20), field(packing::shipto, "To"),
             field(packing::etp, "ETD")},
            {{"Packing No", packing::invono}, {"日期", packing::datadate}, {"客戶代號", packing::ctmno}}};
    });
}

} // namespace qnvex::salesdocs
