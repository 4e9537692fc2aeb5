#pragma once

// The receipt-type invoice printer: an invoice laid out as rows of 24 bytes of code page 950, seven goods lines to a
// page and one pre-numbered invoice form per page, and the bytes that each kind of printer takes for them.
//
// The invoice run and the cashier use it the same way:
//
//     auto sink = openInvoicePrinter(session, printer);      // first: a printer that is not there spends nothing
//     const int pages = invoicePages(session, slip, choices); // or cashierPages(lines)
//     const Drawn drawn = issue(session, {.book = …, .pages = pages, …});
//     if (drawn.ok())
//         send(*sink, invoiceRows(session, invoiceOf(…)), invoicePrinter(session, printer), headOf(session, company));
//
// The numbers are on the paper already, so nothing is drawn while the bytes go out, and a printer that fails halfway
// leaves every number drawn and registered.

#include "core/output/report.h"
#include "core/session/session.h"
#include "platform/devices/byte_sink.h"
#include "trade/invoices/invoices.h"

namespace qnvex::trade::invoices {

/// The width of a row, in bytes.
inline constexpr int rowWidth = 24;
/// Goods lines on one invoice form.
inline constexpr int linesPerPage = 7;

/// The invoice forms that so many goods lines take: one for every seven begun, and one for none.
int pagesOf(int lineCount);

/// A number written in a field of `width` with `decimals`, without its leading blanks. A number that does not fit
/// loses decimals first, and is `width` asterisks when its whole part does not fit.
QString numberField(const Decimal& number, int width, int decimals = 0);

/// What a row is. The pages end by kind and by position, never by what a row says.
enum class RowKind {
    head,         // date, tax number, slip number and page
    name,         // a goods line's name
    price,        // a goods line's price, quantity and amount
    continuation, // "*續下頁*": the page ends after it
    foot,         // a total
    blank,        // never sent
};

class ReceiptRow {
public:
    /// Cut or filled with blanks to the width; a Chinese character is never cut in half.
    ReceiptRow(RowKind kind, const QString& text);
    static ReceiptRow blank() { return {RowKind::blank, {}}; }

    RowKind kind() const { return kind_; }
    /// Exactly `rowWidth` columns, a Chinese character being two.
    const QString& text() const { return text_; }
    /// Exactly `rowWidth` bytes of code page 950.
    QByteArray bytes() const;
    /// A blank row is not sent, whatever its kind: a name row without a name, for one.
    bool isBlank() const;

private:
    RowKind kind_;
    QString text_;
};

struct ReceiptRows {
    std::vector<ReceiptRow> rows;
    /// Invoice forms, each of which takes an invoice number.
    int pages = 0;
};

/// The rows of the invoice of a stored, numbered slip, from what `invoiceOf` made of it (its line table and print
/// variables) with the receipt printer's format. Line-end codes and the foot follow 5:394, 5:395 and 5:400.
ReceiptRows invoiceRows(Session& session, const Report& invoice);
/// The pages of that invoice before its numbers are drawn: its lines, or its invoice goods codes when the choices sum
/// by them.
int invoicePages(Session& session, const QString& slip, const PrintChoices& choices);

/// What the counter took for a sale.
struct CashierTender {
    Decimal cash;
    Decimal change;
    /// The card number noted, if any; a sale paid by card shows "刷卡:" in place of "現金:".
    QString card;
    /// Whether the third head row shows the slip number.
    bool showsSlipNumber = true;
};

/// The rows of a cashier's sale: its stored header (`outp`) and lines (`opitem`) in line order. The "合計:" row is the
/// slip's total, tax included, so that the cash less the total is the change.
ReceiptRows cashierRows(Session& session, const Row& header, const std::vector<Row>& lines,
                        const CashierTender& tender);
inline int cashierPages(const std::vector<Row>& lines) {
    return pagesOf(int(lines.size()));
}

/// What the printer prints above each page: the company that issues the invoice when 5:363 is "1", and the customer
/// on the parallel port.
struct Head {
    bool shown = false;
    QString title;
    QString taxNumber;
    QString address;
    QString phone;
    QString customer;
};
/// From a `company` row: `titlename`, `idno`, `addresss` and `tel1`.
Head headOf(Session& session, const Row& company, const QString& customer = {});

/// How a printer takes the head and the rows, as data.
struct CommandSet {
    enum class Lines {
        fed,    // each line trimmed and ended by a line feed
        padded, // each line cut or filled to the row width, without line feeds; the printer wraps
        text,   // each line a text line of its own (CR LF before it) at the printer's port
    };
    /// Before anything else: printer reset, drawer pulse, character mode.
    QByteArray start;
    Lines lines = Lines::fed;
    /// With `padded`, an address wider than a row takes two rows.
    bool splitsAddress = false;
    /// With `text`, the head has the customer as a fifth line.
    bool headHasCustomer = false;
    /// In place of a head that is not shown.
    QByteArray headOff;
    /// Feeds the rest of the form before `pageEnd`: ESC "d" n with n = 32 - (the row's position modulo 25).
    bool feedsForm = false;
    QByteArray pageEnd;
    /// After a continuation row: the head again, or else only `headOff`.
    bool repeatsHead = true;
    /// Before the last page's end: lines fed (ESC "d" n), or the head once more.
    int feedAtEnd = 0;
    bool headAtEnd = false;
    /// After the last page's end.
    QByteArray end;
};

/// What the invoice form may set of its receipt printer.
struct InvoicePrinter {
    int port = 1;
    /// Sends ESC "@" first, which empties the printer's buffer.
    bool clearsBuffer = false;
    /// Lines fed at the end; 0 for none.
    int blankLines = 0;
};
/// The invoice run's printer by 7:268: "RPU-420" feeds its lines and opens the drawer; "WP-520/560" wraps rows.
CommandSet invoicePrinter(Session& session, const InvoicePrinter& printer);
/// Its serial port. Throws Error, in words for the clerk, when it cannot be opened.
std::unique_ptr<ByteSink> openInvoicePrinter(Session& session, const InvoicePrinter& printer);

/// The cashier's printers.
namespace cashier {
CommandSet serialFirst();  // the machine type 1 on a serial port
CommandSet serialSecond(); // any other machine type on a serial port
/// Text lines in code page 950. The printer's own font is not chosen: raw bytes have none.
CommandSet parallel();
} // namespace cashier
/// What the cashier's form says of its printer.
struct CashierPrinter {
    int port = 1;              // the serial port
    int machineType = 1;       // on the serial port: 1 the first command set, any other the second
    QString portName = "LPT1"; // the printer port
};
/// By 2:398: "0" the serial port and the machine type's commands, else the printer port.
CommandSet cashierPrinter(Session& session, const CashierPrinter& printer);
/// Throws Error, in words for the clerk, when the printer cannot be opened.
std::unique_ptr<ByteSink> openCashierPrinter(Session& session, const CashierPrinter& printer);

/// In an invoice run, the pause after a slip's invoice has gone to the printer, while 5:390 asks for one: 5:391
/// seconds, or until the clerk stops it.
void pauseAfterPrinting(Session& session, const QString& slip, int counter, int total);

/// Writes the rows through the sink: start, head, the rows that are not blank, and the end of each page, with the head
/// again after each continuation. Throws Error, in words for the clerk, when the printer takes not all of them.
void send(ByteSink& sink, const ReceiptRows& receipt, const CommandSet& commands, const Head& head);
/// The same bytes, for a test or a file.
QByteArray bytesOf(const ReceiptRows& receipt, const CommandSet& commands, const Head& head);

} // namespace qnvex::trade::invoices
