#pragma once

// What lowers the invoiced sales of a period: the sales allowances against invoices, and the returns of invoiced goods.
// Every period list of invoices counts them by this one rule, so that a return and the allowance made for it are never
// both counted.

#include "core/session/session.h"

namespace qnvex::trade::invoices {

/// An allowance against one invoice, or a return of invoiced goods, at its amount before tax and its tax.
struct Deduction {
    enum class Kind { allowance = 2, salesReturn = 3 };
    Kind kind = Kind::allowance;
    QString document; // the allowance's or the return's number
    Date date;
    QString invoice, customer, title;
    int taxmark = 0;
    Decimal amount, tax;
    /// The return's data group; an allowance has none.
    QString group;
};

/// What a period list counts against the invoices of the period from `first` to `last`: each allowance dated in it,
/// once for each invoice that its lines name, and each return dated in it of goods that an invoice went out with, for
/// the goods that no allowance against the same invoice names, whatever that allowance's date. An allowance made from
/// a return names the return's invoice and goods, and stands for it. The part of a return that is left takes its
/// share of the return's amount and tax by its lines' amounts. A return takes the invoice of the slip that it names
/// where it has none of its own. In the order of the allowances, then of the returns, each by number.
std::vector<Deduction> deductionsOf(Store& store, Date first, Date last, int amountDecimals);

} // namespace qnvex::trade::invoices
