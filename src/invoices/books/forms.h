#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::invoices {

/// The books, the windows that find one, and the handlers' stretches of them.
void registerBooks(FormRegistry& forms);
/// The book that a workstation draws from.
void registerBookChoices(FormRegistry& forms);
/// The stretches of the books that each handler issues.
void registerHandlers(FormRegistry& forms);

} // namespace qnvex::invoices
