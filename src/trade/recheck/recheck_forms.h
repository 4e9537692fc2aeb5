#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::trade {

/// The data-check hub `chkall` and the forms that it opens.
void registerRecheckForms(FormRegistry& forms);

} // namespace qnvex::trade
