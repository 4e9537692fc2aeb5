/*
 * Declares how the prospect forms and reports enter the registry.
 */
#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerProspects(FormRegistry& forms);
void registerProspectReports(FormRegistry& forms);

} // namespace qnvex::masterdata
