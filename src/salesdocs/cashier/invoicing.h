#pragma once

// The invoice of a counter sale, on the ordinary printer (3:132 "1") or on the receipt printer (3:132 "2").
//
// A checkout calls the three steps in this order:
//   const InvoicePlan plan = planInvoice(session, checkout, prints, devices, header, lines); // refuses, draws nothing
//   ... the sale's save, whose hook inside its transaction calls drawInvoice(session, plan, header) ...
//   printInvoice(session, parent, plan, slip, tender); // from the stored sale; a device failure is an Error
// so that the book, the format and the device are known to be good before a number is drawn, and the numbers, the
// slip, its receipt and its stock are stored together or not at all. Print on a stored sale is reprintInvoice, which
// draws nothing and changes nothing.

#include "core/session/session.h"
#include "platform/devices/byte_sink.h"
#include "trade/invoices/invoices.h"

class QWidget;

namespace qnvex::salesdocs::cashier {

/// The counter's devices, as the cashier form's switches set them.
struct CounterDevices {
    int serialPort = 1;           // pcomport: the receipt printer and the drawer
    int printerType = 1;          // pmachtype: 1 the first command set, any other the second
    QString printerPort = "LPT1"; // pportname: the receipt printer when 2:398 puts it on the printer port
    bool printsSlipNumber = true; // pptradeno
    int invoiceLines = 0;         // preclineno: lines per invoice of the formats 2 and 11, 0 meaning 8
};

/// The invoice checkouts of 3:132.
enum class InvoiceCheckout { ordinaryPrinter = 1, receiptPrinter = 2 };

/// What a checkout has made sure of before the save, and holds until the print after it.
struct InvoicePlan {
    InvoiceCheckout checkout = InvoiceCheckout::ordinaryPrinter;
    /// The print switch. Off, the ordinary printer's checkout has no invoice, and the receipt printer's only opens
    /// the drawer.
    bool prints = true;
    CounterDevices devices;
    /// The book's number, and its company's row (blank when it has none).
    QString book;
    Row company;
    /// The range that the sale draws from; none when it takes no number, as a zero-rate sale of a book of two ranges.
    std::optional<trade::invoices::Range> range;
    /// One number per receipt page.
    int pages = 1;
    /// The ordinary printer's invoice format.
    std::optional<trade::invoices::Format> format;
    /// The receipt printer, open since the plan was made.
    std::shared_ptr<ByteSink> device;

    bool draws() const { return prints && range.has_value(); }
};

/// The new sale as the save will store it (its tax type and date set) and its lines. Chooses and checks the book,
/// the company's format and, for the receipt printer, opens the device, so that nothing is drawn when any of them
/// would fail. Refuses with the cashier's messages; the sale stays on the screen.
InvoicePlan planInvoice(Session& session, InvoiceCheckout checkout, bool prints, const CounterDevices& devices,
                        const Row& header, const std::vector<Row>& lines);

/// Inside the save's transaction, once the slip has its number: draws the invoice number, or one per receipt page,
/// into `recpno` (the last), and for the receipt printer "/" and each number into `rem`. A slip that has a number
/// keeps it. Refuses when the book runs out, and then nothing of the sale is stored.
void drawInvoice(Session& session, const InvoicePlan& plan, Row& header);

/// What was paid at the counter, for the receipt's foot.
struct Tender {
    Decimal cash;
    Decimal change;
    /// The card's last digits; a card payment reads 刷卡 in place of 現金.
    QString card;
};

/// After the save, from the stored sale: the invoice in the company's format straight to the printer, or the receipt
/// on its device (the drawer opens with it); with the receipt printer's print switch off, only the drawer, where it
/// hangs on the serial port. Throws Error when a device fails; the sale stays stored, and Print reprints it.
void printInvoice(Session& session, QWidget* parent, const InvoicePlan& plan, const QString& slip,
                  const Tender& tender);

/// Print on a stored sale: prints its invoice or receipt again as stored. Draws no number and writes nothing.
/// Refuses a format or a device that would fail before anything is printed.
void reprintInvoice(Session& session, QWidget* parent, InvoiceCheckout checkout, const CounterDevices& devices,
                    const QString& slip);

} // namespace qnvex::salesdocs::cashier
