#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// The firm's company title, and a book of invoice numbers for each two-month period from `first` to `last`, with a
/// track of letters of its own.
void openInvoiceBooks(Session& session, Date first, Date last);

/// Gives each of the stored slips, in the order given, the next invoice number of its period's book, as the invoice
/// run gives them.
void invoiceSlips(Session& session, const std::vector<std::pair<QString, Date>>& slips);

/// Voids the next `forms` numbers of yesterday's book as spoilt in the printer: the register of voids holds them, and
/// the book has passed them.
void spoilForms(Session& session, int forms);
/// Each of the stored returns whose slip has its invoice gets the allowance that certifies what came back, dated the
/// day it came back, under the firm's company title.
void allowReturns(Session& session, const std::vector<std::pair<QString, Date>>& returns);

} // namespace qnvex::sample
