#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::reports {

/// The reports of sales and performance: details, rankings, profits and yearly analyses.
void registerForms(FormRegistry& forms);

} // namespace qnvex::reports
