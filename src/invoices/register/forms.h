#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::invoices {

/// The invoice numbers that were voided.
void registerVoids(FormRegistry& forms);
/// The invoices that were issued outside this program.
void registerIssuedInvoices(FormRegistry& forms);

} // namespace qnvex::invoices
