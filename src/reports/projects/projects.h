#pragma once

#include "framework/forms.h"

namespace qnvex::reports {

/// The project pad's reports over the budgets of the projects and the documents charged to them.
void registerProjectReports(FormRegistry& forms);

} // namespace qnvex::reports
