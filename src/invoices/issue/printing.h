#pragma once

// The printing of one numbered sales slip's invoice, in the format of the book's company.

#include "core/output/report.h"
#include "core/session/session.h"
#include "trade/invoices/invoices.h"
#include "trade/invoices/receipt.h"

namespace qnvex::invoices {

struct InvoicePrint {
    trade::invoices::PrintChoices choices;
    /// The A4 format prints a further copy, 副聯.
    bool a4Copy = false;
};

/// The receipt printer of a run, open while it lasts.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;
    /// The invoice forms, each with a number of its own, that the slip's invoice takes.
    virtual int pagesOf(const QString& slip, const trade::invoices::PrintChoices& choices) = 0;
    /// Sends the invoice of a numbered slip, as `invoiceOf` made it. Throws Error when the printer fails.
    virtual void print(const Report& invoice, const Row& company) = 0;
};

/// Opens it before any number is drawn, so that a printer that is not there spends none. Throws Error, in words for
/// the clerk, when its port cannot be opened.
std::unique_ptr<ReceiptPrinter> openReceiptPrinter(Session& session, const trade::invoices::InvoicePrinter& printer);

/// Where the invoice goes.
struct InvoiceOutputs {
    /// For the formats that layouts print.
    std::function<void(const Report&)> output;
    /// For the receipt printer's format.
    ReceiptPrinter* receiptPrinter = nullptr;
};

/// The A4 format's copies of an invoice, in print order: 存根聯, 扣抵聯, perhaps 副聯, and 收執聯, whose lottery part
/// takes a page of its own unless the invoice bears the buyer's business number. Each names its copy down the first
/// rows of the column `accname`.
std::vector<Report> a4Copies(const Report& invoice, bool withCopy);

/// What makes the invoices of stored slips that have their numbers, as their format prints them.
trade::invoices::InvoiceMaker invoiceMaker(Session& session, const Row& company, const trade::invoices::Format& format,
                                           const InvoicePrint& print);
/// Prints it. Throws Error when the printer fails.
void printInvoice(const Report& invoice, const Row& company, const trade::invoices::Format& format,
                  const InvoicePrint& print, const InvoiceOutputs& outputs);

} // namespace qnvex::invoices
