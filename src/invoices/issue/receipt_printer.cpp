#include "invoices/issue/printing.h"

#if __has_include("trade/invoices/receipt.h")
#include "trade/invoices/receipt.h"

namespace qnvex::invoices {
namespace {

using namespace trade::invoices;

class SerialReceiptPrinter : public ReceiptPrinter {
public:
    SerialReceiptPrinter(Session& session, const ReceiptSettings& settings)
        : session_(session), printer_{.port = settings.port,
                                      .clearsBuffer = settings.clearsBuffer,
                                      .blankLines = settings.blankLines},
          sink_(openInvoicePrinter(session, printer_)) {}

    int pagesOf(const QString& slip, const PrintChoices& choices) override {
        return invoicePages(session_, slip, choices);
    }

    void print(const Report& invoice, const Row& company) override {
        send(*sink_, invoiceRows(session_, invoice), invoicePrinter(session_, printer_), headOf(session_, company));
    }

private:
    Session& session_;
    const InvoicePrinter printer_;
    const std::unique_ptr<ByteSink> sink_;
};

} // namespace

std::unique_ptr<ReceiptPrinter> openReceiptPrinter(Session& session, const ReceiptSettings& settings) {
    return std::make_unique<SerialReceiptPrinter>(session, settings);
}

} // namespace qnvex::invoices
#else
namespace qnvex::invoices {
std::unique_ptr<ReceiptPrinter> openReceiptPrinter(Session&, const ReceiptSettings&) {
    throw Error("receipt printer not built");
}
} // namespace qnvex::invoices
#endif
