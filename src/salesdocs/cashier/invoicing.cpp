/*
 * Takes a till invoice through three steps that must run in order. planInvoice() checks the book,
 * the company and the printer and gathers what the later steps need; drawInvoice() runs inside the
 * save and writes the number into the slip's header; printInvoice() works from the sale once
 * stored. Most refusals fall in the first step, before anything is saved, and those of the second
 * come up inside the save. reprintInvoice() stands apart: it prints a stored sale again and draws
 * no number.
 */
#include "salesdocs/cashier/invoicing.h"

#include "core/output/output.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "salesdocs/refusals.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "trade/document/kind.h"
#include "trade/invoices/devices.h"
#include "trade/invoices/receipt.h"
#include "trade/kinds/kinds.h"

namespace qnvex::salesdocs::cashier {
namespace {

namespace invoices = trade::invoices;

// A book without a matching company gives a blank row, not a failure.
Row companyOf(Store& store, const Row& book) {
    return store.firstOrBlank(from(company::table).where(company::titleno == book[recpseq::titleno]));
}

/// The company's format, refused before anything is drawn or printed: the ordinary printer takes neither the A4
/// invoice nor the receipt printer's.
invoices::Format ordinaryFormat(Session& session, const Row& company, const CounterDevices& devices) {
    // Three cases end in the same refusal: no format for the company, the A4 one and the receipt
    // printer's. The caller can therefore use the format returned without further checks.
    const auto format = invoices::formatOf(session, company[company::recpform], devices.invoiceLines);
    if (!format || format->isA4() || format->isReceiptPrinter())
        throw Refusal(refusals::invoiceFormatIncomplete, BoxKind::stop);
    return *format;
}

// Both the opening of the device and the description of the printer for sending are made from
// this, so that they speak of the same port and machine type.
invoices::CashierPrinter printerOf(const CounterDevices& devices) {
    return {.port = devices.serialPort, .machineType = devices.printerType, .portName = devices.printerPort};
}

/// A printer that is not there is said before the sale is stored or a number drawn.
std::shared_ptr<ByteSink> openPrinter(Session& session, const CounterDevices& devices) {
    // Turns a device error into a refusal with the same message, so that a missing printer stops
    // the checkout as a failed check of the book does.
    try {
        return invoices::openCashierPrinter(session, printerOf(devices));
    } catch (const Error& error) {
        throw Refusal(error.message(), BoxKind::stop);
    }
}

std::vector<Row> storedLines(Store& store, const QString& slip) {
    // Lines that share a number are put in the order of their row ids, which keeps a reprint in
    // the same order as the first print.
    WorkTable lines = store.fetch(
        from(opitem::table).where(opitem::tradeno == slip).orderBy({opitem::line_no, rowId(opitem::table)}));
    return {lines.begin(), lines.end()};
}

/// The invoice of a stored sale in the company's format, to the printer without asking which pages.
void printOrdinary(Session& session, QWidget* parent, const QString& slip, const Row& company,
                   const invoices::Format& format) {
    Report report = invoices::invoiceOf(session, slip, company, format, {});
    // The page total is known only after the finished invoice has been laid out, so it is set
    // between building and printing.
    report.variables["nTotpage"] = int(layOut(session, report).pages.size());
    xreport2(session, parent, report, {.mode = OutputMode::printer});
}

void printReceipt(Session& session, ByteSink& device, const CounterDevices& devices, const Row& header,
                  const Row& company, const Tender& tender) {
    Store& store = session.store;
    const QString slip = header[outp::tradeno];
    // The rows are made from the lines on file, not from those on the screen, so the paper shows
    // what was saved; the amounts tendered come from the caller.
    const invoices::ReceiptRows rows = invoices::cashierRows(session, header, storedLines(store, slip),
                                                             {.cash = tender.cash,
                                                              .change = tender.change,
                                                              .card = tender.card,
                                                              .showsSlipNumber = devices.printsSlipNumber});
    const QString customer =
        store.firstOrBlank(from(ctm::table).where(ctm::ctmno == header[outp::ctmno]))[ctm::ctmname];
    invoices::send(device, rows, invoices::cashierPrinter(session, printerOf(devices)),
                   invoices::headOf(session, company, customer));
}

std::optional<Row> storedSale(Store& store, const QString& slip) {
    return store.first(from(outp::table).where(outp::tradeno == slip.trimmed()));
}

/// The receipt printer's checks of the book, in the order in which the cashier meets them.
void checkReceiptBook(Session& session, const std::optional<Row>& book, const QString& number, Date date) {
    // The missing book must be ruled out first, as the later checks read its row. The first
    // failure is the one reported: a book that is both of another month and spent is refused here
    // for its month.
    if (!book)
        throw Refusal("發票購買序號設定有誤,請檢查<" + number + ">");
    if (!invoices::serves(*book, date, session.dateStyle()))
        throw Refusal(refusals::wrongInvoiceMonth);
    if (!invoices::isComplete(*book))
        throw Refusal(refusals::invoiceSetupWrong);
    if (invoices::isSpent(*book))
        throw Refusal(refusals::invoiceNumbersSpent);
}

/// The ordinary printer's: a book that is not there has every field blank, and so is incomplete.
void checkOrdinaryBook(Session& session, const Row& book, Date date) {
    // The order differs from the receipt printer's: a book that is both spent and of another month
    // is reported here as spent. The two texts, ending in 02 and 03, tell a combined book from one
    // that is not.
    if (!invoices::isComplete(book))
        throw Refusal(invoices::isCombined(book) ? "發票資料設定有誤,請重新確認02" : "發票資料設定有誤,請重新確認03");
    if (invoices::isSpent(book))
        throw Refusal(refusals::invoiceNumbersSpent);
    if (!invoices::serves(book, date, session.dateStyle()))
        throw Refusal(refusals::wrongInvoiceMonth);
}

} // namespace

InvoicePlan planInvoice(Session& session, InvoiceCheckout checkout, bool prints, const CounterDevices& devices,
                        const Row& header, const std::vector<Row>& lines) {
    InvoicePlan plan{.checkout = checkout, .prints = prints, .devices = devices};
    // No book is looked up or checked here, and the plan goes back without a range, so that a sale
    // without an invoice can be stored even where the book is not set up.
    if (checkout == InvoiceCheckout::ordinaryPrinter && !prints)
        return plan;
    Store& store = session.store;
    const Date date = header[outp::tradedate];
    plan.book = invoices::bookFor(session, header[outp::machno]);
    const std::optional<Row> book = invoices::bookOf(store, plan.book);

    if (checkout == InvoiceCheckout::ordinaryPrinter) {
        // Logged ahead of the checks, so the entry is made even when the invoice is then refused.
        session.insertlog(
            {.program = trade::kinds::cashierSlip().caption, .number = header[outp::tradeno], .command = "prnbtn"});
        const Row shown = book.value_or(Row(recpseq::table));
        checkOrdinaryBook(session, shown, date);
        plan.company = companyOf(store, shown);
        plan.format = ordinaryFormat(session, plan.company, devices);
        // Here the slip's tax mark picks the range, whereas the receipt printer's depends on the
        // book alone.
        plan.range = invoices::rangeFor(shown, header[outp::taxmark]);
        return plan;
    }

    // A receipt invoice is a duplicate one, unless the book gives every invoice from its triplicate range.
    checkReceiptBook(session, book, plan.book, date);
    plan.company = companyOf(store, *book);
    // Unlike the ordinary printer's, this checkout has had its book checked even when nothing is
    // printed. The plan then holds no range, pages or device, and printInvoice() has just the
    // drawer to see to.
    if (!prints)
        return plan;
    plan.range = invoices::isCombined(*book) ? invoices::Range::triplicate : invoices::Range::duplicate;
    // Pages are reckoned from the lines with goods and a quantity, so blank lines in the grid use
    // up no invoice numbers.
    plan.pages = invoices::pagesOf(int(std::ranges::count_if(lines, trade::hasGoodsAndQuantity)));
    // Opened last, once the book has passed, and kept in the plan: printInvoice() sends to this
    // same device after the save.
    plan.device = openPrinter(session, devices);
    return plan;
}

void drawInvoice(Session& session, const InvoicePlan& plan, Row& header) {
    // A slip that already has an invoice number keeps it, so saving it again uses up no further
    // one. The range is read below without a test, so draws() must hold only for a plan that has
    // one.
    if (!plan.draws() || !header[outp::recpno].isEmpty())
        return;
    const bool perPage = plan.checkout == InvoiceCheckout::receiptPrinter;
    // Nobody may be asked inside a save: a number that is in use already is passed over.
    const invoices::Drawn drawn = invoices::draw(session, {.book = plan.book,
                                                           .range = *plan.range,
                                                           .slip = header[outp::tradeno],
                                                           .date = header[outp::tradedate],
                                                           .pages = perPage ? plan.pages : 1,
                                                           .onUsed = invoices::OnUsed::passOver});
    // Asked before ok(), so that a date too early for the book gets its own message and not the
    // one for spent numbers. Either refusal is thrown inside the save, so the slip is not stored
    // without its invoice.
    if (drawn.early)
        throw Refusal("銷貨日小於此發票最後日期");
    if (!drawn.ok())
        throw Refusal(refusals::invoiceNumbersSpent);
    // Of several numbers the header keeps the last. With three pages numbered 101, 102 and 103 it
    // holds 103, and the memo below gains "/101/102/103" after whatever it already says.
    header.set(outp::recpno, drawn.last());
    // A title already on the slip is left as it is; the drawn one fills a blank.
    if (header[outp::titleno].isEmpty())
        header.set(outp::titleno, drawn.title);
    if (perPage) {
        QString memo = header[outp::rem];
        for (const QString& number : drawn.numbers)
            memo += "/" + number;
        header.set(outp::rem, memo);
    }
}

void printInvoice(Session& session, QWidget* parent, const InvoicePlan& plan, const QString& slip,
                  const Tender& tender) {
    if (plan.checkout == InvoiceCheckout::ordinaryPrinter) {
        if (plan.prints)
            printOrdinary(session, parent, slip, plan.company, *plan.format);
        return;
    }
    if (!plan.prints) {
        // Without a receipt the drawer is opened on its own, where it hangs on the serial port.
        if (!session.settings[setting::invoicePrinterOnParallelPort])
            trade::openDrawer(session, plan.devices.serialPort,
                              plan.devices.printerType == 1 ? trade::Drawer::standard : trade::Drawer::second);
        return;
    }
    // The header is read again from the store, as the invoice number was set during the save. If
    // the slip is not found, nothing is printed.
    if (const auto header = storedSale(session.store, slip))
        printReceipt(session, *plan.device, plan.devices, *header, plan.company, tender);
}

void reprintInvoice(Session& session, QWidget* parent, InvoiceCheckout checkout, const CounterDevices& devices,
                    const QString& slip) {
    Store& store = session.store;
    const auto header = storedSale(store, slip);
    if (!header)
        return;
    // The book is needed here just to find the company. It is not checked for month or spent
    // numbers, so an old invoice can be printed again; a missing book gives a blank row.
    const QString number = invoices::bookFor(session, (*header)[outp::machno]);
    const Row company = companyOf(store, invoices::bookOf(store, number).value_or(Row(recpseq::table)));
    if (checkout == InvoiceCheckout::ordinaryPrinter) {
        printOrdinary(session, parent, (*header)[outp::tradeno], company, ordinaryFormat(session, company, devices));
        return;
    }
    const std::shared_ptr<ByteSink> device = openPrinter(session, devices);
    // A counter sale is paid in full, and its change is kept beside it.
    const Decimal change = (*header)[outp::retcash];
    // The cash handed over is not read from a field but worked out: a total of 180 with 20 in
    // change prints as 200 received.
    printReceipt(session, *device, devices, *header, company,
                 {.cash = (*header)[outp::tamount] + change, .change = change, .card = (*header)[outp::crdno]});
}

} // namespace qnvex::salesdocs::cashier
