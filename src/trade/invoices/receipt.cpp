/*
 * Turns laid-out receipt rows into the bytes of one printer and writes them out. A CommandSet,
 * picked from the settings and the printer's options, is plain data that bytesOf and its helpers
 * read, so what differs between printers stays in the sets. send builds the whole stream before it
 * writes any of it. Errors from opening or writing pass through atPrinter, which words them for
 * the clerk.
 */
#include "trade/invoices/receipt.h"

#include "core/session/waiting.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/company.h"
#include "trade/invoices/devices.h"

#include <algorithm>

namespace qnvex::trade::invoices {

int pagesOf(int lineCount) {
    // Rounds up: 7 lines give 13 / 7 = 1, and 8 give 14 / 7 = 2. No lines give 6 / 7 = 0, which
    // max raises to 1.
    return std::max(1, (lineCount + linesPerPage - 1) / linesPerPage);
}

QString numberField(const Decimal& number, int width, int decimals) {
    // Tries the most decimals first: 1234.5 in a width of 6 with 2 decimals is "1234.50", seven
    // characters, then "1234.5", which fits. A sign and the point take up width too.
    for (int kept = std::max(decimals, 0); kept >= 0; --kept)
        if (const QString text = number.toFixed(kept); text.size() <= width)
            return text;
    return QString(width, u'*');
}

ReceiptRow::ReceiptRow(RowKind kind, const QString& text) : kind_(kind), text_(big5::padRight(text, rowWidth)) {}

QByteArray ReceiptRow::bytes() const {
    // A character that code page 950 lacks is one byte, "?", where it was counted as two.
    return big5::encode(text_).leftJustified(rowWidth, ' ', true);
}

bool ReceiptRow::isBlank() const {
    return std::ranges::all_of(text_, [](QChar c) { return c == u' '; });
}

Head headOf(Session& session, const Row& issuer, const QString& customer) {
    Head head{.shown = session.settings[setting::receiptInvoiceShowsTitle], .customer = customer.trimmed()};
    // One column stands for all four: a row without titlename leaves the company's lines empty,
    // while shown and customer are still set.
    if (issuer.has(company::titlename.name)) {
        head.title = issuer[company::titlename].trimmed();
        head.taxNumber = issuer[company::idno].trimmed();
        head.address = issuer[company::addresss].trimmed();
        head.phone = issuer[company::tel1].trimmed();
    }
    return head;
}

namespace {

QByteArray esc(std::initializer_list<char> bytes) {
    // The length comes from the list, so a zero among the bytes is kept rather than ending the
    // string.
    return QByteArray(1, '\x1b') + QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

QByteArray feed(int lines) {
    // The count travels in one byte, hence the range; 300 would be sent as 255.
    return esc({'d', char(std::clamp(lines, 0, 255))});
}

const QByteArray crlf = "\r\n";
// As many bytes as four padded head lines, 96, so the rows below start at the same place without a
// head.
const QByteArray blankHead = QByteArray(4 * rowWidth, ' ');

/// A line cut or filled to exactly the width of a row.
QByteArray cell(const QString& text) {
    return big5::encode(big5::padRight(text, rowWidth)).leftJustified(rowWidth, ' ', true);
}

QByteArray headBytes(const CommandSet& commands, const Head& head) {
    if (!head.shown)
        return commands.headOff;
    QStringList lines{head.title, head.taxNumber, head.address, head.phone};
    QByteArray bytes;
    switch (commands.lines) {
    case CommandSet::Lines::fed:
        for (const QString& line : lines)
            bytes += big5::encode(line) + '\n';
        break;
    case CommandSet::Lines::padded:
        if (commands.splitsAddress && big5::width(head.address) > rowWidth) {
            // Two rows, cut between whole characters so that nothing of the address is lost between them.
            const QString first = big5::left(head.address, rowWidth - 2);
            lines.replace(2, first);
            // mid counts characters, not columns: eleven Chinese characters fill 22 columns, and
            // the rest starts at index 11. It goes in before the phone, which makes five head
            // rows.
            lines.insert(3, head.address.mid(first.size()));
        }
        for (const QString& line : lines)
            bytes += cell(line);
        break;
    case CommandSet::Lines::text:
        if (commands.headHasCustomer)
            lines.append(head.customer);
        for (const QString& line : lines)
            bytes += crlf + big5::encode(u' ' + line);
        break;
    }
    return bytes;
}

QByteArray rowBytes(const CommandSet& commands, const ReceiptRow& row) {
    switch (commands.lines) {
    case CommandSet::Lines::fed:
        return row.bytes() + '\n';
    case CommandSet::Lines::padded:
        // Nothing separates the rows here, so each must be exactly 24 bytes; one byte fewer would
        // shift all that follow.
        return row.bytes();
    case CommandSet::Lines::text:
        return crlf + row.bytes();
    }
    return {};
}

/// `position` counts the rows from 1, blank ones too, up to the one that ends the page.
QByteArray pageEnd(const CommandSet& commands, int position) {
    // A continued page from compose has 25 rows, so the position repeats: the first two
    // continuation rows stand at 18 and 43, and both feed 25 - 18 + 7 = 14 lines.
    const QByteArray rest = commands.feedsForm ? feed(25 - position % 25 + 7) : QByteArray();
    return rest + commands.pageEnd;
}

} // namespace

QByteArray bytesOf(const ReceiptRows& receipt, const CommandSet& commands, const Head& head) {
    QByteArray bytes = commands.start + headBytes(commands, head);
    const auto& rows = receipt.rows;
    for (size_t index = 0; index < rows.size(); ++index) {
        const ReceiptRow& row = rows[index];
        // A skipped row still counts in index, and so in the feed that pageEnd works out.
        if (!row.isBlank())
            bytes += rowBytes(commands, row);
        if (row.kind() == RowKind::continuation)
            bytes += pageEnd(commands, int(index) + 1) +
                     (commands.repeatsHead ? headBytes(commands, head) : commands.headOff);
    }
    if (commands.feedAtEnd > 0)
        bytes += feed(commands.feedAtEnd);
    if (commands.headAtEnd)
        bytes += headBytes(commands, head);
    // The loop ends only pages that have a continuation row; the last one ends here.
    return bytes + pageEnd(commands, int(rows.size())) + commands.end;
}

namespace {

/// What the device said, as the printer's.
template <class Action>
auto atPrinter(Action&& action) {
    try {
        return action();
    } catch (const Error& error) {
        throw Error("發票機無法列印: " + error.message());
    }
}

} // namespace

void send(ByteSink& sink, const ReceiptRows& receipt, const CommandSet& commands, const Head& head) {
    const QByteArray bytes = bytesOf(receipt, commands, head);
    atPrinter([&] { sink.write(bytes); });
}

void pauseAfterPrinting(Session& session, const QString& slip, int counter, int total) {
    const int seconds = session.settings[setting::invoicePauseSeconds];
    if (!session.settings[setting::pauseBetweenInvoices] || seconds <= 0)
        return;
    const Waiting waiting(session.prompter,
                          QString("單號:%1資料傳送列印中,請稍後..目前第%2共%3筆").arg(slip).arg(counter).arg(total));
    session.prompter.pause(std::chrono::seconds(seconds));
}

CommandSet invoicePrinter(Session& session, const InvoicePrinter& printer) {
    const QByteArray reset = printer.clearsBuffer ? esc({'@'}) : QByteArray();
    if (session.settings[setting::invoicePrinterModel] == 0) // RPU-420
        return {.start = reset + drawerPulse(Drawer::standard),
                .lines = CommandSet::Lines::fed,
                .headOff = feed(4),
                .pageEnd = esc({'o', '\x0c'}),
                .feedAtEnd = printer.blankLines};
    // blankLines is a count for the other set but a yes or no here: 3 feeds three lines there and
    // prints the head once more here.
    return {.start = reset, // WP-520/560
            .lines = CommandSet::Lines::padded,
            .splitsAddress = true,
            .headOff = blankHead,
            .pageEnd = esc({'\x0c'}),
            .headAtEnd = printer.blankLines != 0};
}

std::unique_ptr<ByteSink> openInvoicePrinter(Session& session, const InvoicePrinter& printer) {
    return atPrinter([&] { return openSerialPort(session, printer.port); });
}

namespace cashier {

CommandSet serialFirst() {
    return {.start = drawerPulse(Drawer::standard) + esc({' '}),
            .lines = CommandSet::Lines::fed,
            .headOff = feed(4),
            .feedsForm = true,
            .pageEnd = esc({'o', '\x0c'})};
}

CommandSet serialSecond() {
    return {.start = drawerPulse(Drawer::second),
            .lines = CommandSet::Lines::padded,
            .headOff = blankHead,
            .pageEnd = esc({'\x0c'})};
}

CommandSet parallel() {
    // ESC "@" goes before ESC "z" because a reset would undo the mode that "z" sets.
    return {.start = drawerPulse(Drawer::standard) + esc({'@'}) + esc({'z', '\x01'}),
            .lines = CommandSet::Lines::text,
            .headHasCustomer = true,
            .headOff = feed(4),
            .feedsForm = true,
            .pageEnd = esc({'o', '\x0c'}),
            .repeatsHead = false,
            .end = "\x0c"};
}

} // namespace cashier

CommandSet cashierPrinter(Session& session, const CashierPrinter& printer) {
    if (session.settings[setting::invoicePrinterOnParallelPort])
        return cashier::parallel();
    return printer.machineType == 1 ? cashier::serialFirst() : cashier::serialSecond();
}

std::unique_ptr<ByteSink> openCashierPrinter(Session& session, const CashierPrinter& printer) {
    // Picks the port by the same setting by which cashierPrinter picks the commands; the two must
    // agree, or one printer gets the other's bytes.
    return atPrinter([&] {
        return session.settings[setting::invoicePrinterOnParallelPort] ? openPrinterPort(session, printer.portName)
                                                                       : openSerialPort(session, printer.port);
    });
}

} // namespace qnvex::trade::invoices
