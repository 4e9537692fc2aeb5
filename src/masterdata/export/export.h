#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

/// The export documents' masters: shipping marks, trade and payment terms, company headings and customs brokers.
void registerExportMasters(FormRegistry& forms);

} // namespace qnvex::masterdata
