#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::purchasing {

/// The supplier quotations `squot`.
void registerSupplierQuotes(FormRegistry& forms);
/// Their search and its list, the browse window, and the viewers of a line's two notices.
void registerSupplierQuoteLists(FormRegistry& forms);

} // namespace qnvex::purchasing
