#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::invoices {

/// The invoice books, the issue and printing of sales invoices, and their lists.
void registerForms(FormRegistry& forms);

} // namespace qnvex::invoices
