#pragma once

// The sales allowance (折讓單): a numbered document that lowers invoices already issued to one customer, a line for
// each goods allowed, each naming its invoice. A line's tax follows its invoice's tax type, and an allowance takes no
// more of an invoice than the returns and allowances that stand against it have left. It moves neither stock nor the
// receivable: the return or the write-off's discount that it certifies does. It is saved, edited and deleted by
// allowanceKind() through trade::save and trade::erase, and holds its invoice and the return that it certifies
// (`holds/invoices.cpp`): while it stands, the invoice is not voided, its slip is neither deleted nor changed out of
// what the invoice says, and the return stays as it was allowed. An allowance is the company title's of its invoices.

#include "trade/document/kind.h"

namespace qnvex::trade::invoices {

/// An issued invoice as an allowance reads it: on the slip that it was issued for, or in the register of those issued
/// elsewhere (`outrecp`).
struct Invoice {
    QString number;
    Date date;
    /// The slip that it was issued for.
    QString slip;
    QString customer;
    int taxmark = 0;
    /// As the invoice's `amount`, `tax` and `tamount`: a duplicate invoice's amount includes its tax.
    Decimal amount, tax, total;
    /// Voided on its slip (`outmark`) or in the register of voids.
    bool voided = false;
    /// The company title that issued it, as its slip or the register has it, by companyOf().
    QString title = {};
};

/// The company title of an invoice or of a document against it, which its list and the certificate name: the one
/// that it names, or where it names none, the firm's first on file.
QString companyOf(Store& store, const QString& named);

/// Whom an invoice names as its buyer: the customer's invoice title, or else its name; its business number for
/// invoices, or else its own; and its invoice address.
struct Buyer {
    QString name, idno, address;
};
std::optional<Buyer> buyerOf(Store& store, const QString& customer);

/// The invoice of that number, on a slip live or carried forward or in the register, or nothing. Trailing blanks of the
/// number do not matter.
std::optional<Invoice> invoiceNumbered(Store& store, const QString& number);

/// An allowance line's amount before tax: on a duplicate invoice the amount holds its tax.
Decimal allowedBeforeTax(const Row& line);

/// The tax of an allowance line of that amount, in whole units, by its invoice's tax type: 5% added on a triplicate
/// invoice, the tax inside the amount of a duplicate one, none at the zero rate.
Decimal allowanceTax(int taxmark, const Decimal& amount);

/// The kind codes of `obrecp.datatype`: goods that came back, or a price lowered.
enum class AllowanceType { returned = 1, allowed = 2 };

DocumentKind allowanceKind();

/// What an allowance takes of a return of an invoiced slip (代入銷退), live or carried forward: the return's customer,
/// and a line against the slip's invoice for each goods line that came back, with its quantity and price, naming the
/// return that it certifies. Refuses a return not on file, one whose slip has no invoice standing, and one that another
/// allowance certifies already.
struct ReturnForAllowance {
    QString customer;
    WorkTable lines;
};
ReturnForAllowance returnForAllowance(Store& store, const QString& returned);

/// The sales-invoice closing date (`company.clsdate1`) of a company title: an allowance dated on it or before is
/// neither saved, changed nor deleted. `closed` is the refusal, with %1 for the date.
void checkInvoicesOpen(Session& session, const Row& allowance, const char* closed);

} // namespace qnvex::trade::invoices
