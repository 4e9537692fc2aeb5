#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::invoices {

/// `outptax`, the issue and printing of sales invoices, `outptaxt`, its batch of slips, and `poutrecp1`, the print of
/// the slips that have numbers, which draws none.
void registerIssue(FormRegistry& forms);
/// `orecpall`, the run that only numbers the slips, by date.
void registerBatchIssue(FormRegistry& forms);

} // namespace qnvex::invoices
