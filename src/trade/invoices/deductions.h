#pragma once

// What lowers the invoiced sales of a period: the sales allowances against invoices, and the returns of invoiced goods.
// Every period list of invoices counts them by this one rule, and so does the allowance's limit, so that a return and
// the allowance that certifies it are never both counted.

#include "core/output/criteria.h"
#include "core/session/session.h"

#include <set>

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

    /// What it takes of its invoice's amount as the invoice states it: a duplicate invoice's amount holds its tax.
    Decimal ofInvoice() const;
};

/// A return's goods, which an allowance's line certifies by naming the return (`obritem.otradeno`).
using CertifiedGoods = std::set<std::pair<QString, QString>>;

/// What a period list counts against the invoices of the period from `first` to `last`: each allowance dated in it,
/// once for each invoice that its lines name, and each return dated in it of goods that an invoice went out with, for
/// the goods that no allowance certifies, whatever that allowance's date. The part of a return that is left takes its
/// share of the return's amount and tax by its lines' amounts. A return takes the invoice of the slip that it names,
/// live or carried forward, where it has none of its own; the returns are those filed as `filings` say. A duplicate
/// invoice's tax is the tax within its amount. In the order of the allowances, then of the returns, each by number.
std::vector<Deduction> deductionsOf(Store& store, Date first, Date last, int amountDecimals,
                                    const std::vector<Filed>& filings);

/// What stands against the invoice on the slip `slip`, whatever the dates, live or carried forward: its allowances but
/// `except`, and its returns for the goods that neither those allowances nor `certifying` certify.
std::vector<Deduction> deductionsAgainst(Store& store, const QString& invoice, const QString& slip,
                                         const QString& except, const CertifiedGoods& certifying, int amountDecimals);

} // namespace qnvex::trade::invoices
