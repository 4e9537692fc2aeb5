#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::invoices {

/// `outptax`, the issue and printing of sales invoices, and `outptaxt`, its batch of slips.
void registerIssue(FormRegistry& forms);

} // namespace qnvex::invoices
