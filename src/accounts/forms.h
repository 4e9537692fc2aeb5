#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::accounts {

/// Receivables and payables: write-offs, advances, cheques, statements and the reports of what is owed.
void registerForms(FormRegistry& forms);

} // namespace qnvex::accounts
