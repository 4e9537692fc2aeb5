#pragma once

#include "framework/forms.h"

namespace qnvex::salesdocs {

/// INVOICE and PACKING: the papers of an export shipment, with their pickers, browse windows and prints.
void registerExportForms(FormRegistry& forms);
/// 期間出口明細報表.
void registerExportReports(FormRegistry& forms);

} // namespace qnvex::salesdocs
