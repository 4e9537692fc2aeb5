/*
 * Opens the receipt printer's byte sink as the object is made and keeps it until the object goes,
 * sending each invoice through it as rows with the company's head.
 */
#include "invoices/issue/printing.h"

namespace qnvex::invoices {
namespace {

using namespace trade::invoices;

class SerialReceiptPrinter : public ReceiptPrinter {
public:
    SerialReceiptPrinter(Session& session, const InvoicePrinter& printer)
        : session_(session), printer_(printer), sink_(openInvoicePrinter(session, printer)) {}

    int pagesOf(const QString& slip, const PrintChoices& choices) override {
        return invoicePages(session_, slip, choices);
    }

    void print(const Report& invoice, const Row& company) override {
        send(*sink_, invoiceRows(session_, invoice), invoicePrinter(session_, printer_), headOf(session_, company));
    }

private:
    // Held by reference, so the session must outlive the printer.
    Session& session_;
    const InvoicePrinter printer_;
    // Opened in the constructor, so a failure there leaves no printer object behind.
    const std::unique_ptr<ByteSink> sink_;
};

} // namespace

std::unique_ptr<ReceiptPrinter> openReceiptPrinter(Session& session, const InvoicePrinter& printer) {
    return std::make_unique<SerialReceiptPrinter>(session, printer);
}

} // namespace qnvex::invoices
