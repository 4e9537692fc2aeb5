#pragma once

// The rules of the invoice books that their forms share: the period of a book, its ranges, and the book that a
// workstation draws from.

#include "trade/invoices/invoices.h"

namespace qnvex::invoices {

/// The month after a book month, as "11309" gives "11310" and "11312" gives "11401". Nothing for a text that is not a
/// year and a month from 01 to 12.
std::optional<QString> monthAfter(const QString& month);

/// The last month of a book's period from its first, by the filing kind of its company: a company that files every two
/// months gets the following month, any other the first month itself. Nothing for an unknown company.
std::optional<QString> lastMonthOf(Store& store, const QString& firstMonth, const QString& company);

/// Refuses a book without a start number in any range that it uses, which could never number an invoice, and a book
/// whose end number is below its start in either range, compared as text. The ranges that a combined book does not use
/// are compared too.
void checkRanges(const Row& book);

/// Refuses a run without a book; where the firm has made none yet, says where books are made.
void requireBook(Store& store, const QString& book);

/// The name of a code, or nothing when no row holds it, which the clerk is told. An empty code has an empty name.
std::optional<QString> getnotna(Session& session, const Column<QString>& name, const ColumnDef& key,
                                const QString& code);

/// The book that this workstation draws from: by 5:316 the first or the second book of the settings, the second one on
/// the computer that they name, or the book of the user's terminal.
QString workstationBook(Session& session);
/// Makes the workstation draw from another book, where the book that it draws from now is kept. Refuses where it draws
/// by a terminal that is not on file.
void chooseWorkstationBook(Session& session, const QString& book);

} // namespace qnvex::invoices
