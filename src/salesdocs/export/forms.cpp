/*
 * Gathers the export shipment's forms under one call, declaring the registration functions that
 * the neighbouring sources define and running them in turn.
 */
#include "salesdocs/export/export.h"

namespace qnvex::salesdocs {

void registerInvoiceForm(FormRegistry& forms);
void registerPackingForm(FormRegistry& forms);
void registerExportFinding(FormRegistry& forms);
void registerExportPrints(FormRegistry& forms);

void registerExportForms(FormRegistry& forms) {
    registerInvoiceForm(forms);
    registerPackingForm(forms);
    registerExportFinding(forms);
    registerExportPrints(forms);
}

} // namespace qnvex::salesdocs
