/*
 * Checks receipt and invoice printing down to the exact Big5 bytes that reach the printer. Rows
 * are first laid out from a cashier's sale or from an invoice slip, then a command set and a head
 * with the title turn them into bytes, which go to a sink opened from the settings. The fixture
 * points those settings at files in its folder, so a test can read back what was sent. Settings
 * are changed before the rows are built and the printer is opened, because both steps take the
 * session that holds them. Other tests stop at the row texts, the page counts or the pause between
 * invoices.
 */
#include "trade/invoices/receipt.h"

#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "platform/values/big5.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/files.h"
#include "support/test_firm.h"

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include "support/pseudo_terminal.h"
#endif

namespace qnvex::trade::invoices {
namespace {

/// A row as the printer gets it: 24 bytes.
QByteArray row(const QString& text) {
    // The width is checked on the encoded bytes, not on characters: a Chinese character takes two
    // bytes, so "綠茶" needs 20 spaces to reach 24. A wrong literal fails the test here, with its
    // text, before the long byte comparison does.
    const QByteArray bytes = big5::encode(text);
    EXPECT_EQ(bytes.size(), rowWidth) << text.toStdString();
    return bytes;
}

// Puts one line feed after each full row, as the command sets that print line by line expect.
QByteArray fed(const QStringList& rows) {
    QByteArray bytes;
    for (const QString& text : rows)
        bytes += row(text) + '\n';
    return bytes;
}

// Unlike fed, this does not check the width, so it also serves title lines of any length. With an
// empty end the rows run together without a separator, which suits printers that wrap by
// themselves.
QByteArray lines(const QStringList& texts, const QByteArray& end) {
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += big5::encode(text) + end;
    return bytes;
}

// Printer commands contain zero-like and high bytes next to letters; hex digits keep each byte
// visible and avoid escapes that swallow the character after them.
QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

class Receipt : public testing::Test, public TestFirm {
protected:
    // The goods cover the cases the rows distinguish: G is taxed, F has the tax-free mark, and the
    // names of Q and C begin with the words that the continuation row and the change row also use.
    Receipt() {
        add(goods::table, {{goods::goodno, "G"}, {goods::goodname, "綠茶"}});
        add(goods::table, {{goods::goodno, "F"}, {goods::goodname, "米"}, {goods::notaxmk, 1}});
        add(goods::table, {{goods::goodno, "Q"}, {goods::goodname, "續杯咖啡"}});
        add(goods::table, {{goods::goodno, "C"}, {goods::goodname, "找零錢包"}});
        // The stored row is kept because headOf builds the title from it; its four fields become
        // the four title lines in the expected bytes.
        issuer = add(company::table, {{company::titlename, "大發貿易有限公司"},
                                      {company::idno, "12345675"},
                                      {company::addresss, "台北市中山路1號"},
                                      {company::tel1, "02-2345-6789"}});
        settings.set(setting::receiptInvoiceShowsTitle, true);
        // The port takes the place of %1: serial port 2 writes to com2 in the folder, and the
        // parallel port named LPT1 writes to LPT1. The tests pass these same file names to
        // printed.
        settings.set(setting::serialDevice, "file:" + folder.filePath("com%1"));
        settings.set(setting::parallelDevice, "file:" + folder.filePath("%1"));
    }

    /// Sent through the device that the settings give the port, and read back.
    QByteArray printed(const std::function<std::unique_ptr<ByteSink>()>& open, const ReceiptRows& receipt,
                       const CommandSet& commands, const Head& head, const QString& file) {
        // The opened sink is a temporary that is destroyed at the end of this statement, so it is
        // gone before the file is read. Holding it in a variable would leave it alive during the
        // read.
        send(*open(), receipt, commands, head);
        return contentOf(folder.filePath(file));
    }

    // The cashier's sale.

    Row sale(const Decimal& amount, const Decimal& tax) const {
        // The amount is without tax: 800 with a tax of 40 prints a total of 840.
        Row header(outp::table);
        header.set(outp::tradedate, Date(2025, 3, 10))
            .set(outp::tradetime, "14:05")
            .set(outp::stno, "A1")
            .set(outp::idno, "12345678")
            .set(outp::salesno, "S01")
            .set(outp::tradeno, "1140310001")
            .set(outp::amount, amount)
            .set(outp::tax, tax);
        return header;
    }

    static Row sold(const QString& goodno, const Decimal& price, const Decimal& quantity, int lineNo,
                    const QString& kind = {}) {
        // The line stays in memory and is not added to the table; the cashier's rows are built
        // straight from the vector that the test passes.
        Row line(opitem::table);
        line.set(opitem::goodno, goodno)
            .set(opitem::saleprice, price)
            .set(opitem::tradeqty, quantity)
            .set(opitem::line_no, lineNo)
            .set(opitem::okind, kind);
        return line;
    }

    static std::vector<Row> teas(int count) {
        // Identical lines of 100 each make the sum easy to follow, so only their number decides
        // where a page ends.
        std::vector<Row> lines;
        for (int index = 1; index <= count; ++index)
            lines.push_back(sold("G", 100, 1, index));
        return lines;
    }

    std::vector<QString> textsOf(const ReceiptRows& receipt) const {
        std::vector<QString> texts;
        // Blank rows are skipped, so the expected texts do not depend on the filler between or
        // after the printed rows.
        for (const ReceiptRow& each : receipt.rows)
            if (!each.isBlank())
                texts.push_back(each.text());
        return texts;
    }

    // The invoice run's slip, as the invoice service hands it over.

    Report invoice(const std::vector<std::tuple<QString, QString, Decimal>>& items, int taxmark = 1) const {
        // These two columns are declared here by name because the work table needs them beside the
        // opitem columns; rowtype is left unset in each row.
        static constexpr auto goodname = textColumn("goodname", 40);
        static constexpr auto rowtype = integerColumn("rowtype");
        Report report{.layout = {},
                      .rows =
                          WorkTable(std::vector<ColumnDef>{opitem::goodno, goodname, opitem::rem, opitem::saleprice,
                                                           opitem::stax, opitem::tradeqty, opitem::line_no, rowtype})};
        Decimal amount;
        // Counts 1, 2, 3 but is stored as 10, 20, 30, so a page break derived from the stored line
        // number instead of the position would show up.
        int lineNo = 0;
        for (const auto& [goodno, name, price] : items) {
            report.rows.append()
                .set(opitem::goodno, goodno)
                .set(goodname, name)
                .set(opitem::saleprice, price)
                .set(opitem::tradeqty, 1)
                .set(opitem::line_no, ++lineNo * 10); // gaps
            amount += price;
        }
        // Only tax mark 1 adds tax, 5% of the whole amount rounded to a whole number: 730 gives
        // 36.5, so 37. Any other mark leaves the tax at zero.
        const Decimal tax = taxmark == 1 ? (amount * 0.05_d).rounded(0) : Decimal();
        // The two last variables set the decimals of price and quantity, which is why these slips
        // print "$100.00*1" where a cashier's receipt prints "$100.00*1.0".
        report.variables = {{"dTradedate", Date(2025, 3, 10)},
                            {"cStno", "A1"},
                            {"cIdno", "12345675"},
                            {"cSalesno", "S01"},
                            {"cTradeno", "S140310001"},
                            {"nAmount", amount},
                            {"nTax", tax},
                            {"nTamount", amount + tax},
                            {"nTaxmark", taxmark},
                            {"cPridec", "2"},
                            {"cQtydec", "0"}};
        return report;
    }

    /// A stored line of a slip.
    void line(const QString& slip, const QString& goodno, const Decimal& price, int lineNo) {
        // The key is raised before each use, so the lines of one test get 1, 2, 3 and so on, even
        // across different slips.
        add(opitem::table, {{opitem::tradeno, slip},
                            {opitem::goodno, goodno},
                            {opitem::saleprice, price},
                            {opitem::tradeqty, 1},
                            {opitem::line_no, lineNo},
                            {opitem::pkno, ++pkno}});
    }

    Row issuer;
    // Last key given to a stored line. GoogleTest builds a new fixture for each test, so the count
    // starts again at zero.
    int pkno = 0;
};

TEST(ReceiptNumbers, AreWrittenInTheirFieldLosingDecimalsFirst) {
    // Each case gives number, width, decimals and result. 1234.56 needs seven characters, so one
    // decimal goes and 1234.6 fits in six. 9999.6 in four columns loses its decimal, rounds up to
    // 10000 and no longer fits, so the field is filled with stars. Short results such as "-50" are
    // not padded.
    const std::vector<std::tuple<Decimal, int, int, QString>> cases{
        {100, 6, 2, "100.00"},        {12.345_d, 6, 2, "12.35"}, {1234.56_d, 6, 2, "1234.6"},
        {123456.7_d, 6, 2, "123457"}, {1, 3, 2, "1.0"},          {1000, 3, 2, "***"},
        {9999.6_d, 4, 1, "****"},     {-50, 7, 0, "-50"},        {1234567, 6, 0, "******"},
    };
    for (const auto& [number, width, decimals, text] : cases)
        EXPECT_EQ(numberField(number, width, decimals), text) << number.toString().toStdString();
    // Seven lines fill a page and the eighth opens a new one; a sale without lines still takes one
    // page.
    EXPECT_EQ(pagesOf(7), 1);
    EXPECT_EQ(pagesOf(8), 2);
    EXPECT_EQ(pagesOf(14), 2);
    EXPECT_EQ(pagesOf(0), 1);
}

TEST_F(Receipt, RowsAreCutBetweenCharactersAndFilledToTheirWidth) {
    // Twelve characters already fill the 24 bytes, so the A is dropped.
    const ReceiptRow cut(RowKind::name, "一二三四五六七八九十一二A"); // 25 bytes
    EXPECT_EQ(cut.text(), "一二三四五六七八九十一二");
    // The A and eleven characters take 23 bytes. The twelfth would need bytes 24 and 25, so it is
    // left out whole and a space fills the last byte; half a character would garble the print.
    const ReceiptRow odd(RowKind::name, "A一二三四五六七八九十一二"); // the last character would straddle the end
    EXPECT_EQ(odd.text(), "A一二三四五六七八九十一 ");
    EXPECT_EQ(odd.bytes().size(), rowWidth);
    // A character outside Big5 becomes a single question mark, and the row is still filled to its
    // width.
    EXPECT_EQ(ReceiptRow(RowKind::name, "𠀀").bytes(), QByteArray("?").leftJustified(rowWidth, ' ')); // not in Big5
    EXPECT_TRUE(ReceiptRow(RowKind::name, "").isBlank());
}

// The first command set, with the title: eight lines take two pages, the second after a continuation row, the title
// again, and a whole form fed to its end each time.
TEST_F(Receipt, CashierFirstSerialSetPrintsTwoPagesWithTheSlipTotal) {
    const ReceiptRows receipt = cashierRows(session, sale(800, 40), teas(8), {.cash = 1000, .change = 160, .card = {}});
    EXPECT_EQ(receipt.pages, 2);
    // The page count taken from the lines alone must agree with the one in the finished rows.
    EXPECT_EQ(cashierPages(teas(8)), 2);

    const QByteArray title = lines({"大發貿易有限公司", "12345675", "台北市中山路1號", "02-2345-6789"}, "\n");
    QStringList first{"20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "序:1140310001 頁:1/2    "};
    for (int index = 0; index < 7; ++index)
        first << "綠茶                    "
              << "$100.00*1.0         100T";
    first << "                *續下頁*";
    const QStringList second{"20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "序:1140310001 頁:2/2    ",
                             "綠茶                    ", "$100.00*1.0         100T",
                             // the slip's total, tax included, so that 1000 - 840 is the change
                             "合計:               $840", "現金:              $1000", "找零:               $160"};
    // The byte after 1b64 is the number of lines to feed. Page one has 4 title lines, 3 head rows,
    // 14 goods rows and the continuation row, 22 in all, so it feeds 0e, which is 14. Page two has
    // 12 and feeds 18 hex, which is 24. Both come to 36.
    const QByteArray expected =
        hex("1b703032fa1b20") + title + fed(first) + hex("1b640e1b6f0c") + title + fed(second) + hex("1b64181b6f0c");
    const CashierPrinter printer{.port = 2, .machineType = 1};
    EXPECT_EQ(printed([&] { return openCashierPrinter(session, printer); }, receipt, cashierPrinter(session, printer),
                      headOf(session, issuer), "com2"),
              expected);
}

// Every page of the first set, full or not, feeds 36 lines with the title on: the forms stay in step.
TEST_F(Receipt, CashierFirstSerialSetFeedsThirtySixLinesOnEveryPage) {
    // The counts lie on both sides of the page limits at 7 and 14, so full, nearly full and almost
    // empty last pages all occur.
    for (const int count : {1, 6, 7, 8, 13, 14, 15}) {
        const QByteArray bytes = bytesOf(cashierRows(session, sale(100 * count, 0), teas(count), {}),
                                         cashier::serialFirst(), headOf(session, issuer));
        int page = 0;
        qsizetype from = 0;
        // Each page ends with the same three bytes, so the search cuts the stream there and goes
        // on behind them. The opening command stays in the first piece, but it has no line feed in
        // it and does not disturb the count.
        for (qsizetype end; (end = bytes.indexOf("\x1b\x6f\x0c", from)) >= 0; from = end + 3) {
            const QByteArray text = bytes.mid(from, end - from);
            ++page;
            // The literal is split because the d would otherwise be read as another hex digit of
            // the escape. The last match is taken, as the feed stands at the end of the page.
            const qsizetype feed = text.lastIndexOf("\x1b"
                                                    "d");
            EXPECT_EQ(text.count('\n') + int(text[feed + 2]), 36) << count << " lines, page " << page;
        }
        // Without this check the loop would pass even if no page end were found at all.
        EXPECT_EQ(page, pagesOf(count));
    }
}

TEST_F(Receipt, CashierSecondSerialSetSendsRowsWhole) {
    // With the title off, 96 spaces are expected ahead of the rows, the size of four rows of 24.
    settings.set(setting::receiptInvoiceShowsTitle, false);
    const ReceiptRows receipt = cashierRows(session, sale(100, 0), teas(1), {.cash = 100, .change = 0, .card = {}});
    // The rows follow each other with no line feed between them, so one row of a wrong width would
    // shift everything after it.
    const QByteArray expected =
        hex("1b7030200a") + QByteArray(96, ' ') +
        lines({"20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "序:1140310001 頁:1/1    ",
               "綠茶                    ", "$100.00*1.0         100T", "合計:               $100",
               "現金:               $100", "找零:                 $0"},
              "") +
        hex("1b0c");
    // Machine type 2 selects the second command set, and port 1 leads to the file com1.
    const CashierPrinter printer{.port = 1, .machineType = 2};
    EXPECT_EQ(printed([&] { return openCashierPrinter(session, printer); }, receipt, cashierPrinter(session, printer),
                      headOf(session, issuer), "com1"),
              expected);
}

// The printer port: text lines, each on a new line, the customer in the title, and only a feed after a continuation.
TEST_F(Receipt, CashierParallelPortSendsTextLinesAndRawCommands) {
    settings.set(setting::invoicePrinterOnParallelPort, true);
    const ReceiptRows receipt = cashierRows(session, sale(800, 40), teas(8), {.cash = 1000, .change = 160, .card = {}});
    // On this port the line break comes before each line instead of after it, and each title line
    // starts with a space. The customer's name, given to headOf as a third argument, becomes the
    // fifth line.
    QByteArray head;
    for (const char* text : {" 大發貿易有限公司", " 12345675", " 台北市中山路1號", " 02-2345-6789", " 王小明"})
        head += "\r\n" + big5::encode(QString(text));
    QByteArray first;
    for (const char* text : {"20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "序:1140310001 頁:1/2    "})
        first += "\r\n" + row(text);
    for (int index = 0; index < 7; ++index)
        first += "\r\n" + row("綠茶                    ") + "\r\n" + row("$100.00*1.0         100T");
    first += "\r\n" + row("                *續下頁*");
    QByteArray second;
    for (const char* text : {"20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "序:1140310001 頁:2/2    ",
                             "綠茶                    ", "$100.00*1.0         100T", "合計:               $840",
                             "現金:              $1000", "找零:               $160"})
        second += "\r\n" + row(text);
    // The title is sent once only. After the first page's end, 1b6404 feeds four lines and the
    // second page starts directly with its head rows; a single form feed closes the whole receipt.
    const QByteArray expected = hex("1b703032fa1b401b7a01") + head + first + hex("1b640e1b6f0c") + hex("1b6404") +
                                second + hex("1b64181b6f0c") + hex("0c");
    // The port name, not the number, decides the file here: LPT1 replaces %1 in the parallel
    // device.
    const CashierPrinter printer{.port = 1, .machineType = 1, .portName = "LPT1"};
    EXPECT_EQ(printed([&] { return openCashierPrinter(session, printer); }, receipt, cashierPrinter(session, printer),
                      headOf(session, issuer, "王小明"), "LPT1"),
              expected);
}

TEST_F(Receipt, CashierRowsShowGiftsDiscountsCardsAndOverflow) {
    // Thirteen characters make 26 bytes, one character more than a row can hold.
    add(goods::table, {{goods::goodno, "B"}, {goods::goodname, "一二三四五六七八九十一二三"}});
    const std::vector<Row> lines{
        sold("G", 0, 1, 1, "贈品"),  // a gift: the first character of its kind before the name
        sold("B", 10, 2, 2),         // a name wider than the row
        sold("Z", -50, 1, 3),        // the slip's discount: no goods, so no name row
        sold("G", 1234567, 1000, 4), // nothing fits
    };
    // A card number changes the label of the payment row from 現金 to 刷卡. Hiding the slip number
    // leaves its columns blank, so the page number keeps its place.
    const ReceiptRows receipt = cashierRows(session, sale(123456789, 0), lines,
                                            {.cash = 0, .change = 0, .card = "4311", .showsSlipNumber = false});
    // In the overflowing line the ten stars after the dollar sign include the multiplication sign,
    // so price and quantity fill nine columns between them. The total of nine digits does not fit
    // its eight columns and is starred as well.
    const std::vector<QString> expected{
        "20250310 14:05 機:A1    ", "統編:12345678 人員:S01  ", "              頁:1/1    ", "贈綠茶                  ",
        "$0.00*1.0             0T", "一二三四五六七八九十一二", "$10.00*2.0           20T", "$-50.00*1.0         -50T",
        "綠茶                    ", "$**********     *******T", "合計:          $********", "刷卡:                 $0",
        "找零:                 $0",
    };
    EXPECT_EQ(textsOf(receipt), expected);
}

// A name that says 續 or 找零 is a name: the pages end by position, after every seventh line.
TEST_F(Receipt, NamesNeverEndAPage) {
    std::vector<Row> lines;
    for (int index = 1; index <= 9; ++index)
        lines.push_back(sold(index % 2 ? "Q" : "C", 10, 1, index * 3)); // line numbers with gaps
    const ReceiptRows receipt = cashierRows(session, sale(90, 0), lines, {});
    std::vector<int> linesBeforeBreaks;
    int lineCount = 0;
    for (const ReceiptRow& each : receipt.rows) {
        // Price rows are counted because every goods line has one, while a line without goods,
        // such as a discount, has no name row.
        if (each.kind() == RowKind::price)
            ++lineCount;
        if (each.kind() == RowKind::continuation)
            linesBeforeBreaks.push_back(lineCount);
    }
    // Nine lines give exactly one break, after the seventh, although the names with 續 and 找零 occur
    // from the first line on.
    EXPECT_EQ(linesBeforeBreaks, std::vector<int>{7});
    // The second set closes each page with 1b0c, so two pages must contain it twice.
    EXPECT_EQ(bytesOf(receipt, cashier::serialSecond(), {}).count("\x1b\x0c"), 2);

    settings.set(setting::invoicePrinterModel, 1); // the printer that once broke at 找零 too
    // The name with 找零 stands in the middle of the slip, where a break on that word would cut the
    // page after the second line.
    const Report slip = invoice({{"Q", "續杯咖啡", 10}, {"C", "找零錢包", 10}, {"G", "綠茶", 10}});
    const ReceiptRows three = invoiceRows(session, slip);
    EXPECT_EQ(three.pages, 1);
    EXPECT_EQ(bytesOf(three, invoicePrinter(session, {}), {}).count("\x1b\x0c"), 1);
}

// The invoice run's first printer: reset, drawer, the head with the title, line feeds, and the continuation page with
// the date as the clerk reads it.
TEST_F(Receipt, InvoicePrinterFeedsLinesAndRepeatsTheTitle) {
    // Seven taxed lines fill the first page, and the tax-free one falls alone on the second, where
    // its amount ends in a star instead of T.
    std::vector<std::tuple<QString, QString, Decimal>> items(8, {"G", "綠茶", 100});
    items[7] = {"F", "米", 30};
    const Report slip = invoice(items);
    const ReceiptRows receipt = invoiceRows(session, slip);
    EXPECT_EQ(receipt.pages, 2);

    // The second page writes the date in the session's format, so the expected row is built from
    // it and padded rather than typed out.
    const QString later = session.format(Date(2025, 3, 10));
    const QByteArray title = lines({"大發貿易有限公司", "12345675", "台北市中山路1號", "02-2345-6789"}, "\n");
    QStringList first{"20250310  機:A1         ", "統編:12345675 人員:S01  ", "序:S140310001 頁:1/2    "};
    for (int index = 0; index < 7; ++index)
        first << "綠茶                    "
              << "$100.00*1           100T";
    first << "                *續下頁*";
    const QStringList second{big5::padRight(later + "  機:A1", rowWidth),
                             "統編:12345675 人員:S01  ",
                             "序:S140310001 頁:2/2    ",
                             "米                      ",
                             "$30.00*1             30*",
                             "小計:               $730",
                             "稅金:                $37",
                             "合計:               $767"};
    // Clearing the buffer puts 1b40 in front of the opening command. The first page ends without a
    // feed, and the three blank lines appear only once, as 1b6403 before the last page end.
    const QByteArray expected =
        hex("1b401b703032fa") + title + fed(first) + hex("1b6f0c") + title + fed(second) + hex("1b64031b6f0c");
    const InvoicePrinter printer{.port = 3, .clearsBuffer = true, .blankLines = 3};
    EXPECT_EQ(printed([&] { return openInvoicePrinter(session, printer); }, receipt, invoicePrinter(session, printer),
                      headOf(session, issuer), "com3"),
              expected);
}

// The second printer wraps rows of 24 columns; a long address takes two rows and loses nothing between them.
TEST_F(Receipt, InvoicePrinterThatWrapsSendsWholeRows) {
    settings.set(setting::invoicePrinterModel, 1);
    settings.setRaw(setting::customInvoiceEndCodes, "!");
    settings.set(setting::taxableEndCode, "TX");
    settings.set(setting::taxFreeEndCode, "FR");
    Head head = headOf(session, issuer);
    // Eighteen characters take 36 bytes, too many for one row; the first row holds eleven of them
    // and two spaces, the second the other seven.
    head.address = "台北市中山區中山北路二段一百二十三號";
    // Tax mark 2 adds no tax, so the foot is the total row alone: 100 and 30 make 130.
    const Report slip = invoice({{"G", "綠茶", 100}, {"F", "米", 30}}, 2);
    const QByteArray title = lines({"大發貿易有限公司        ", "12345675                ", "台北市中山區中山北路二  ",
                                    "段一百二十三號          ", "02-2345-6789            "},
                                   {});
    // The title is expected twice, before the head rows and again after the total. The
    // two-character end codes push the line amounts one column to the left, so the row stays at
    // 24. The blank lines asked for add no feed with this printer.
    const QByteArray expected =
        title +
        lines({"20250310  機:A1         ", "統編:12345675 人員:S01  ", "序:S140310001 頁:1/1    ",
               "綠茶                    ", "$100.00*1          100TX", "米                      ",
               "$30.00*1            30FR", "合計:               $130"},
              {}) +
        title + hex("1b0c");
    EXPECT_EQ(printed([&] { return openInvoicePrinter(session, {.port = 4, .blankLines = 2}); },
                      invoiceRows(session, slip), invoicePrinter(session, {.port = 4, .blankLines = 2}), head, "com4"),
              expected);
}

TEST_F(Receipt, InvoiceFootShowsTheLevyAndTheInvoicedAmount) {
    settings.setRaw(setting::taxByGoods, "!");
    settings.set(setting::receiptInvoiceShowsTaxFree, true);
    Report slip = invoice({{"G", "綠茶", 1000}, {"F", "米", 200}});
    // These must be set after invoice returns, since it assigns the whole set of variables. The
    // tax-free 210 in the foot equals 1260 less 1050, and the 50 beside 1050 is the tax contained
    // in it at 5%.
    slip.variables["lnStaxamo"] = Decimal(20);
    slip.variables["lnTaxamount"] = Decimal(1050);
    slip.variables["lnTaxamount0"] = Decimal(0);
    slip.variables["lnTamount"] = Decimal(1260);
    auto texts = textsOf(invoiceRows(session, slip));
    const std::vector<QString> foot(texts.end() - 8, texts.end());
    EXPECT_EQ(foot,
              (std::vector<QString>{"小計:              $1200", "稅金:                $60", "合計:              $1260",
                                    "健康捐:              $20", "總計:              $1220", "發票金額:          $1050",
                                    "應稅:$   1050稅額:$   50", "免稅:$     210          "}))
        << texts.back().toStdString();
    // Three head rows, a name and a price row for each of the two goods, and the eight rows of the
    // foot.
    EXPECT_EQ(texts.size(), 3u + 4u + 8u);
    // textsOf leaves blank rows out, so the blank row that must follow the foot is checked on the
    // rows themselves.
    EXPECT_EQ(invoiceRows(session, slip).rows.back().kind(), RowKind::blank);
}

// From a stored slip through the invoice service: its head, and a continuation page after the seventh line.
TEST_F(Receipt, InvoiceOfAStoredSlip) {
    add(outp::table, {{outp::tradeno, "S1"},
                      {outp::tradedate, Date(2025, 3, 10)},
                      {outp::stno, "A1"},
                      {outp::salesno, "S0123456"},
                      {outp::idno, "12345675"},
                      {outp::taxmark, 1},
                      {outp::amount, 80},
                      {outp::tax, 4},
                      {outp::recpno, "KT40718265"}});
    // The stored line numbers run in steps of five, and the third line has another name so that
    // its place in the output can be checked.
    for (int index = 1; index <= 8; ++index)
        line("S1", index == 3 ? "Q" : "G", 10, index * 5);
    const Format format{.code = 9, .layout = {}, .rowsPerForm = 1};
    const ReceiptRows receipt = invoiceRows(session, invoiceOf(session, "S1", issuer, format, {}));
    // invoicePages works from the stored slip before anything is laid out, so it must give the
    // same number as the finished rows.
    EXPECT_EQ(receipt.pages, invoicePages(session, "S1", {}));
    const std::vector<QString> texts = textsOf(receipt);
    // Head, seven lines of two rows, continuation, second head, the eighth line and the foot: 26
    // texts. The test stops here if the count is wrong, as the indexes below rely on it.
    ASSERT_EQ(texts.size(), 3u + 14u + 1u + 3u + 2u + 3u);
    EXPECT_EQ(
        std::vector<QString>(texts.begin(), texts.begin() + 3),
        (std::vector<QString>{"20250310  機:A1         ", "統編:12345675 人員:S0123", "序:S1         頁:1/2    "}));
    // The third line follows 3 head rows and 2 lines of two rows, so its name is at index 7 and
    // its price at 8.
    EXPECT_EQ(texts[7], "續杯咖啡                ");
    EXPECT_EQ(texts[8], "$10.00*1.0           10T");
    EXPECT_EQ(texts[17], "                *續下頁*");
    EXPECT_EQ(texts[20], "序:S1         頁:2/2    ");
    EXPECT_EQ(texts.back(), "合計:                $84");
}

#ifndef Q_OS_WIN
// The bytes reach a real serial device: the far end of a pseudo-terminal reads exactly what was sent.
TEST_F(Receipt, ReachesASerialDevice) {
    const PseudoTerminal serial;
    // Replaces the file pattern of the fixture with the terminal's own path, so the bytes pass
    // through a real device layer.
    settings.set(setting::serialDevice, serial.device());
    const ReceiptRows receipt = cashierRows(session, sale(800, 40), teas(8), {.cash = 1000, .change = 160});
    const QByteArray bytes = bytesOf(receipt, cashier::serialFirst(), headOf(session, issuer));
    send(*openCashierPrinter(session, {.port = 1, .machineType = 1}), receipt, cashier::serialFirst(),
         headOf(session, issuer));
    // The layout contains line feeds and control bytes that a terminal may translate, so the
    // comparison covers every byte; hex keeps a failure readable.
    EXPECT_EQ(serial.read(bytes.size()).toHex(), bytes.toHex());
}
#endif

TEST_F(Receipt, APortThatIsNotThereSaysSo) {
    // The folder named none is not created, and without the file: prefix the path is opened as a
    // device. The 7 must show up in the message in place of %1.
    settings.set(setting::serialDevice, folder.filePath("none/com%1"));
    try {
        openInvoicePrinter(session, {.port = 7});
        FAIL() << "opened";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith("發票機無法列印: ")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("none/com7")) << error.message().toStdString();
    }
}

TEST_F(Receipt, TheRunPausesAfterEachInvoiceWhenAskedTo) {
    // Neither call may show anything: the first has the pause switched off, the second has it on
    // but no number of seconds set by the test.
    pauseAfterPrinting(session, "S1", 1, 2);
    settings.setRaw(setting::pauseBetweenInvoices, "!");
    pauseAfterPrinting(session, "S1", 1, 2);
    EXPECT_TRUE(prompter.progressTexts.isEmpty());
    settings.set(setting::invoicePauseSeconds, 3);
    prompter.patience = 0;
    pauseAfterPrinting(session, "S1", 1, 2);
    // One paused invoice leaves two progress texts, the message with the slip number and the
    // position, then an empty one.
    EXPECT_EQ(prompter.progressTexts, QStringList({"單號:S1資料傳送列印中,請稍後..目前第1共2筆", ""}));
}

// The numbers to draw before printing: a form for every seven lines, or for every seven invoice goods codes.
TEST_F(Receipt, AnInvoiceTakesAFormForEverySevenLines) {
    // Both goods share one invoice goods code, so their eight lines count as one when summed by
    // code.
    add(goods::table, {{goods::goodno, "R1"}, {goods::rgoodno, "INV"}});
    add(goods::table, {{goods::goodno, "R2"}, {goods::rgoodno, "INV"}});
    settings.set(setting::defaultInvoiceGoods, "INV");
    add(outp::table, {{outp::tradeno, "S1"}});
    add(outp::table, {{outp::tradeno, "S2"}});
    for (int index = 0; index < 8; ++index)
        line("S1", index % 2 ? "R1" : "R2", 10, index + 1);
    // It takes the default code, which is INV too. The slip thus has nine lines, two forms, but a
    // single code and one form when summed.
    line("S1", "G", 10, 9); // no invoice goods code of its own: the general one
    line("S2", "G", 10, 1);
    EXPECT_EQ(invoicePages(session, "S1", {}), 2);
    EXPECT_EQ(invoicePages(session, "S1", {.sumByInvoiceGoods = true}), 1);
    EXPECT_EQ(invoicePages(session, "S2", {}), 1);
}

} // namespace
} // namespace qnvex::trade::invoices
