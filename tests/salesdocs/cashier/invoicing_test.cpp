/*
 * Checks invoice numbering, printing and refusals at the counter, first by calling the invoicing
 * functions directly and then by driving the till form with keystrokes. Direct tests go through
 * the fixture's checkout, which plans, saves while drawing the numbers, and then prints; the order
 * matters, because a refusal must leave no trace and a printer fault must not undo a sale. Results
 * are read from three places: the book's counters and register in the store, the files that stand
 * in for the two ports, and the recorded outputs of the ordinary printer. The later fixture builds
 * on the first and moves the book to the current month, since the till dates its own sales.
 */
#include "salesdocs/cashier/invoicing.h"
#include "support/refusal_of.h"
#include "support/transacted.h"

#include "core/settings/output.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "masterdata/forms.h"
#include "salesdocs/cashier/cashier_form.h"
#include "salesdocs/cashier/checkout.h"
#include "salesdocs/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/test_firm.h"
#include "trade/forms.h"
#include "trade/invoices/receipt.h"
#include "trade/saving/save.h"

#include <QFile>
#include <QSysInfo>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::cashier {
namespace {

using testing::ElementsAre;
using trade::invoices::Range;

/// A counter whose book B1 of company C1 serves March 2025 with a triplicate and a duplicate range, whose printer
/// and drawer write into files, and whose goods G1 to G9 cost 100 each.
class CounterFirm : public testing::Test, public TestFirm {
protected:
    // The month texts count years from 1911, so 11403 is March 2025 (2025 - 1911 = 114). The two
    // ranges differ in letters and digits, so an expected number shows at once which range it was
    // drawn from. No counter is set, which is why the first draw gives the start of a range.
    CounterFirm() {
        for (int n = 1; n <= 9; ++n)
            add(goods::table, {{goods::goodno, QString("G%1").arg(n)}, {goods::goodname, QString("貨品%1").arg(n)}});
        add(stock::table, {{stock::stno, "A"}});
        add(company::table, {{company::titleno, "C1"},
                             {company::titlename, "測試商行"},
                             {company::chkrpno, 1},
                             {company::recpform, 1}});
        book = add(recpseq::table, {{recpseq::tradeno, "B1"},
                                    {recpseq::titleno, "C1"},
                                    {recpseq::brecpmoth, "11403"},
                                    {recpseq::erecpmoth, "11404"},
                                    {recpseq::rphead3, "KD"},
                                    {recpseq::init3, "20593176"},
                                    {recpseq::final3, "20593199"},
                                    {recpseq::rphead2, "AB"},
                                    {recpseq::init2, "00000001"},
                                    {recpseq::final2, "00000050"}});
        settings.set(setting::firstInvoiceBook, "B1");
        // The text after "file:" is a path in the test's own folder. Naming a folder that does not
        // exist, as some tests do with none/serial, gives a port that cannot be opened.
        settings.set(setting::serialDevice, "file:" + path("serial"));
        settings.set(setting::parallelDevice, "file:" + path("parallel"));
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    // A file that cannot be opened reads as empty, so a port that was never written to and one
    // that received nothing look the same to the tests.
    QByteArray bytesOf(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Columns not named keep their values, so successive calls on the same book add up.
    void setBook(const std::vector<Selected>& values) {
        transacted(store, [&] { store.update(recpseq::table, values, recpseq::tradeno == "B1"); });
    }

    // The date lies inside the book's months 11403 to 11404; a test that wants a month refusal
    // moves the book, not the sale. No company is set here, so one found on the stored slip came
    // from the checkout.
    Row sale(int taxmark = 1) const {
        return Row(outp::table)
            .set(outp::tradedate, Date(2025, 3, 10))
            .set(outp::ctmno, "9999")
            .set(outp::stno, "A")
            .set(outp::taxmark, taxmark);
    }
    // Keep count at 9 or below, because the fixture has goods G1 to G9 and no more.
    static std::vector<Row> linesOf(int count) {
        std::vector<Row> lines;
        for (int n = 1; n <= count; ++n)
            lines.push_back(Row(opitem::table)
                                .set(opitem::goodno, QString("G%1").arg(n))
                                .set(opitem::tradeqty, 1)
                                .set(opitem::saleprice, 100)
                                .set(opitem::line_no, n));
        return lines;
    }

    /// Plans, saves with the draw inside the save and prints, as the checkout does. The stored sale, if any.
    std::optional<Row> checkout(InvoiceCheckout mode, const Row& header, const std::vector<Row>& lines,
                                bool prints = true) {
        // Planning comes first and outside the save, so a book or printer that will not do is
        // refused while nothing has been written.
        const InvoicePlan plan = planInvoice(session, mode, prints, devices, header, lines);
        // The plan is captured by reference and used while the save runs, so it has to outlive the
        // save call. The header parameter hides the outer one on purpose: the number belongs on
        // the header being saved.
        const auto draw = [&](Session& session, Row& header) { drawInvoice(session, plan, header); };
        const trade::Document saved = trade::save(session, cashierKind(draw), {header, lines});
        // The slip number is taken from the saved document, as the header passed in carries none.
        const QString slip = saved.header[outp::tradeno];
        // The customer is taken to have paid 2000, so a sale of 315 prints change of 1685.
        printInvoice(session, nullptr, plan, slip, {.cash = 2000, .change = 2000 - saved.header[outp::tamount]});
        // Read back from the store, so that the tests judge what was written and not what the save
        // returned.
        return store.first(from(outp::table).where(outp::tradeno == slip));
    }

    /// The book's counters and what the register holds.
    QString drawnSoFar() {
        // Gives triplicate counter, duplicate counter and number of register rows, split by bars.
        // An unused book gives "||0", and one triplicate invoice gives "20593176||1".
        const Row now = *store.first(from(recpseq::table).where(recpseq::tradeno == "B1"));
        return now[recpseq::nowcount3] + "|" + now[recpseq::nowcount2] + "|" +
               QString::number(store.fetch(from(id_recp::table)).size());
    }

    // The book row as first added; tests copy it for a second book or put it back after spoiling
    // the stored one.
    Row book;
    CounterDevices devices;
};

// Choice 0 takes the first book, 1 takes the second on the computer that is named in the settings,
// and 2 takes the book of the sale's terminal. The other settings are often filled with values
// that point to B2, so a case fails if the wrong one is consulted.
TEST_F(CounterFirm, TheBookIsChosenBySettingByComputerOrByTerminal) {
    Row second = book;
    transacted(store, [&] { store.insert(recpseq::table, second.set(recpseq::tradeno, "B2")); });
    add(mach::table, {{mach::machno, "M1"}, {mach::tno, "B2"}});
    settings.set(setting::secondInvoiceBook, "B2");
    // Has to be cut the same way as the name planInvoice compares with: the part before any #,
    // trimmed, at most 15 characters. A host called "TILL-07#2" would give "TILL-07".
    const QString here = QSysInfo::machineHostName().section(u'#', 0, 0).trimmed().left(15);
    struct Case {
        int choice;
        QString secondComputer;
        QString terminal;
        QString book;
    };
    // In the third case the computer does not match, and the terminal M1 must not step in with its
    // B2; the first book serves instead.
    for (const Case& c : {Case{0, here, "M1", "B1"}, Case{1, here, "", "B2"}, Case{1, "ELSEWHERE", "M1", "B1"},
                          Case{2, "", "M1", "B2"}}) {
        settings.set(setting::invoiceBookChoice, c.choice);
        settings.set(setting::secondComputerName, c.secondComputer);
        // Planned with printing off, which shows that the choice of book does not depend on the
        // print switch.
        const InvoicePlan plan = planInvoice(session, InvoiceCheckout::receiptPrinter, false, devices,
                                             sale().set(outp::machno, c.terminal), linesOf(1));
        EXPECT_EQ(plan.book, c.book) << c.choice << " " << c.secondComputer.toStdString();
    }
}

// Each case spoils one thing, tries a checkout of two lines and expects the counters, the
// register, the sales and the serial port to be untouched. The fixture is restored after each
// case, so the cases do not depend on their order.
TEST_F(CounterFirm, EveryRefusalComesBeforeAnythingIsDrawnOrStored) {
    // An empty message means that some refusal is required but its wording is left open.
    struct Case {
        const char* what;
        InvoiceCheckout mode;
        std::function<void()> arrange;
        QString message;
    };
    using enum InvoiceCheckout;
    const std::vector<Case> cases{
        {"no such book", receiptPrinter, [&] { settings.set(setting::firstInvoiceBook, "B9"); },
         "發票購買序號設定有誤,請檢查<B9>"},
        {"another month", receiptPrinter,
         [&] {
             // The book now begins after the sale's month 11403, and its end is blank.
             setBook({{recpseq::brecpmoth, "11405"}, {recpseq::erecpmoth, ""}});
         },
         "發票購買序號不屬於此銷貨月份,請檢查"},
        {"blank letters", receiptPrinter,
         [&] {
             // The sale has tax type 1, yet the letters that matter here are those of the
             // duplicate range, because the receipt printer draws from it.
             setBook({{recpseq::rphead2, ""}});
         },
         "發票資料設定有誤,請重新確認"},
        {"end below start", receiptPrinter,
         [&] {
             setBook({{recpseq::final2, "00000000"}});
         },
         "發票資料設定有誤,請重新確認"},
        {"spent", receiptPrinter,
         [&] {
             // The counter holds the last number drawn, so a counter equal to the end of the range
             // leaves nothing to draw.
             setBook({{recpseq::nowcount2, "00000050"}});
         },
         "發票號碼已用完,請輸入另一組新的號碼"},
        {"no printer", receiptPrinter, [&] { settings.set(setting::serialDevice, "file:" + path("none/serial")); }, ""},
        {"combined, blank letters", ordinaryPrinter,
         [&] {
             // With rfixmark 1 the first range serves duplicate sales as well, so its letters are
             // the ones left blank here.
             setBook({{recpseq::rfixmark, 1}, {recpseq::rphead3, ""}});
         },
         "發票資料設定有誤,請重新確認02"},
        {"blank duplicate range", ordinaryPrinter,
         [&] {
             // This sale would draw from the triplicate range, but on a book of two ranges the
             // ordinary printer also refuses when the other range is incomplete.
             setBook({{recpseq::init2, ""}});
         },
         "發票資料設定有誤,請重新確認03"},
        {"no such book, ordinary", ordinaryPrinter, [&] { settings.set(setting::firstInvoiceBook, "B9"); },
         "發票資料設定有誤,請重新確認03"},
        {"spent triplicate", ordinaryPrinter,
         [&] {
             setBook({{recpseq::nowcount3, "20593199"}});
         },
         "發票號碼已用完,請輸入另一組新的號碼"},
        {"another month, ordinary", ordinaryPrinter,
         [&] {
             // The mirror of the earlier month case: a blank beginning and an end of 11402, one
             // month before the sale.
             setBook({{recpseq::erecpmoth, "11402"}, {recpseq::brecpmoth, ""}});
         },
         "發票購買序號不屬於此銷貨月份,請檢查"},
        {"A4 format", ordinaryPrinter,
         [&] { transacted(store, [&] {
                   store.update(company::table, {{company::recpform, 8}}, {});
               }); },
         "(發票格式)資料不完全，無法列印發票"},
        {"receipt printer's format", ordinaryPrinter,
         [&] { transacted(store, [&] {
                   store.update(company::table, {{company::recpform, 9}}, {});
               }); },
         "(發票格式)資料不完全，無法列印發票"},
        {"no format", ordinaryPrinter,
         [&] { transacted(store, [&] {
                   store.update(company::table, {{company::recpform, 0}}, {});
               }); },
         "(發票格式)資料不完全，無法列印發票"},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Taken after the arrangement, because some cases set a counter themselves and that change
        // must not count as a draw.
        const QString drawn = drawnSoFar();
        const QString refusal = refusalOf([&] { checkout(c.mode, sale(), linesOf(2)); });
        // A device says in its own words what failed.
        if (c.message.isEmpty())
            EXPECT_NE(refusal, "not refused") << c.what;
        else
            EXPECT_EQ(refusal, c.message) << c.what;
        EXPECT_EQ(drawnSoFar(), drawn) << c.what;
        EXPECT_TRUE(store.fetch(from(outp::table)).empty()) << c.what;
        EXPECT_TRUE(bytesOf("serial").isEmpty()) << c.what;
        // Back to the good book of the fixture.
        transacted(store, [&] {
            // Removing the row and inserting the original brings back every column, whichever ones
            // the case changed.
            store.remove(recpseq::table, recpseq::tradeno == "B1");
            store.insert(recpseq::table, book);
            store.update(company::table, {{company::recpform, 1}}, {});
        });
        settings.set(setting::firstInvoiceBook, "B1");
        settings.set(setting::serialDevice, "file:" + path("serial"));
    }
    // Checked once after the loop, since recorded outputs pile up over all the cases.
    EXPECT_TRUE(outputs.empty());
}

TEST_F(CounterFirm, TheOrdinaryPrinterDrawsOneRegisteredNumberAndPrintsItsInvoice) {
    // Switched on so that the checks on the page range below prove something: the invoice has to
    // ignore the setting without changing it.
    settings.set(setting::askPageRange, true);
    const auto stored = checkout(InvoiceCheckout::ordinaryPrinter, sale(), linesOf(3));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[outp::recpno], "KD20593176");
    EXPECT_EQ((*stored)[outp::titleno], "C1"); // the book's company's invoice
    // One triplicate number is drawn, the duplicate counter is still blank, and the register has
    // one row.
    EXPECT_EQ(drawnSoFar(), "20593176||1");
    // The register row carries the slip number, which ties the invoice number to its sale.
    EXPECT_EQ(store.value(id_recp::tradeno, from(id_recp::table)), (*stored)[outp::tradeno]);

    // An assertion and not an expectation, because the next line reads the first element.
    ASSERT_EQ(outputs.size(), 1u);
    const RecordedOutput& printed = outputs[0];
    EXPECT_EQ(printed.request.mode, OutputMode::printer);
    // Every page, without asking, and the setting stays as it was.
    EXPECT_EQ(printed.request.range.first, 0);
    EXPECT_TRUE(settings[setting::askPageRange]);
    auto& v = printed.report.variables;
    EXPECT_EQ(v.at("cRecpno").toText(), "KD20593176");
    EXPECT_EQ(v.at("cChkrecpno").toText(), "8");
    // 300 and its tax of 15.
    EXPECT_EQ(v.at("nTamount").toDecimal(), Decimal(315));
    // The total is spelled one digit to a box, right-aligned over eight boxes: 315 is 00000315, so
    // boxes 6 to 8 hold the formal numerals for 3, 1 and 5, and box 1 holds a zero.
    EXPECT_EQ(v.at("cGtamo6").toText() + v.at("cGtamo7").toText() + v.at("cGtamo8").toText(), "參壹伍");
    EXPECT_EQ(v.at("cGtamo1").toText(), "零");
    // The page total printed on the form must agree with the pages actually laid out.
    EXPECT_EQ(v.at("nTotpage").toDecimal().toInt(), int(printed.pages.pages.size()));
    // Three lines and the filler rows up to the eight of a form.
    EXPECT_EQ(printed.report.rows.size(), 8u);
    EXPECT_TRUE(bytesOf("serial").isEmpty());
    // With the environment variable unset or empty this step is skipped; otherwise it names the
    // folder the picture goes to. No check depends on it.
    if (const QString pictures = qEnvironmentVariable("QNVEX_PICTURES"); !pictures.isEmpty())
        printed.savePng(pictures + "/cashier_invoice.png");
}

/// The till replaces its own receipt at each save, but what else holds a sale holds it there too: its invoice.
TEST_F(CounterFirm, ASaleSavedAgainKeepsWhatItsInvoiceSays) {
    const auto stored = checkout(InvoiceCheckout::ordinaryPrinter, sale(), linesOf(3));
    ASSERT_TRUE(stored);
    // Made without a draw function, so saving again cannot take another number.
    const trade::DocumentKind kind = cashierKind();
    trade::Document again = *trade::load(store, kind, (*stored)[outp::tradeno]);
    // A save with no change to the amounts passes, even though the sale has an invoice.
    EXPECT_EQ(refusalOf([&] { trade::save(session, kind, again); }), "not refused");
    // Loaded afresh, so that the next attempt differs from the stored sale by nothing but the
    // quantity set below.
    again = *trade::load(store, kind, (*stored)[outp::tradeno]);
    // Two of the first item would make 400 plus tax of 20, or 420, against the 315 on the invoice.
    again.lines[0].set(opitem::tradeqty, 2);
    EXPECT_EQ(refusalOf([&] { trade::save(session, kind, again); }),
              "此單據已開立發票 KD20593176,金額不可變更,請先作廢發票");
    // Both the slip's total and the cash entry must still show the invoiced sum, so the refused
    // save has left neither half changed.
    EXPECT_EQ(store.value(outp::tamount, from(outp::table)), 315);
    EXPECT_EQ(store.value(cashin::totpay, from(cashin::table)), 315);
}

TEST_F(CounterFirm, ANumberThatIsInUseIsPassedOver) {
    // A number counts as used in two ways: by a register row, as here with 76, or by a slip that
    // carries it without being registered, as with 77 below. The draw steps over both and takes
    // 78.
    add(id_recp::table, {{id_recp::recpno, "KD20593176"}, {id_recp::tradeno, "X1"}});
    add(outp::table, {{outp::tradeno, "X2"}, {outp::recpno, "KD20593177"}});
    const auto stored = checkout(InvoiceCheckout::ordinaryPrinter, sale(), linesOf(1));
    EXPECT_EQ((*stored)[outp::recpno], "KD20593178");
    EXPECT_EQ(store.value(id_recp::tradeno, from(id_recp::table).where(id_recp::recpno == "KD20593178")),
              (*stored)[outp::tradeno]);
}

// A book of two ranges gives tax type 1 the KD range and type 2 the AB range. With rfixmark 1,
// type 2 draws from KD as well.
TEST_F(CounterFirm, TheRangeFollowsTheTaxTypeAndTheBook) {
    struct Case {
        int rfixmark;
        int taxmark;
        QString number;
    };
    int count = 0;
    // The last digit is left off because the cases share one book: the first takes KD20593176 and
    // the third KD20593177.
    for (const Case& c : {Case{0, 1, "KD2059317"}, Case{0, 2, "AB0000000"}, Case{1, 2, "KD2059317"}, Case{0, 3, ""}}) {
        setBook({{recpseq::rfixmark, c.rfixmark}});
        const auto stored = checkout(InvoiceCheckout::ordinaryPrinter, sale(c.taxmark), linesOf(1));
        EXPECT_THAT((*stored)[outp::recpno].toStdString(), testing::StartsWith(c.number.toStdString()))
            << c.rfixmark << " " << c.taxmark;
        // Every text starts with the empty text, so the case without a number needs this second
        // check.
        EXPECT_EQ((*stored)[outp::recpno].isEmpty(), c.number.isEmpty());
        // A zero-rate sale of a book of two ranges is printed without a number.
        EXPECT_EQ(outputs.size(), size_t(++count));
    }
}

// Eight lines fill two receipts, and each receipt needs its own number. The slip keeps the last
// one as its invoice number, and its remark lists both.
TEST_F(CounterFirm, EightLinesOnTheReceiptPrinterTakeTwoNumbersAndSendTheComposersBytes) {
    const auto stored = checkout(InvoiceCheckout::receiptPrinter, sale(), linesOf(8));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[outp::recpno], "AB00000002");
    EXPECT_THAT((*stored)[outp::rem].toStdString(), testing::EndsWith("/AB00000001/AB00000002"));
    // Although the sale has tax type 1, the receipt printer moves the duplicate counter and leaves
    // the triplicate one blank.
    EXPECT_EQ(drawnSoFar(), "|00000002|2");

    // The expected receipt is composed from the stored lines in line order, because the save may
    // have filled in columns that the lines typed in the test lack.
    const std::vector<Row> lines = [&] {
        WorkTable rows = store.fetch(from(opitem::table).orderBy({opitem::line_no}));
        return std::vector<Row>(rows.begin(), rows.end());
    }();
    const Decimal total = (*stored)[outp::tamount];
    const auto receipt = trade::invoices::cashierRows(session, *stored, lines, {.cash = 2000, .change = 2000 - total});
    EXPECT_EQ(receipt.pages, 2);
    const QByteArray sent = bytesOf("serial");
    const Row title = *store.first(from(company::table));
    // The whole stream is compared, so a stray byte before, between or after the two receipts
    // fails the test.
    EXPECT_EQ(sent, trade::invoices::bytesOf(receipt, trade::invoices::cashier::serialFirst(),
                                             trade::invoices::headOf(session, title)));
    // The drawer opens with the receipt; the total is the slip's, tax included.
    EXPECT_TRUE(sent.startsWith(QByteArray::fromHex("1b703032fa")));
    // 8 lines of 100 make 800, and tax of 40 gives 840; paid with 2000, that leaves the 1160
    // looked for below.
    EXPECT_EQ(total, Decimal(840));
    EXPECT_TRUE(sent.contains("$840"));
    EXPECT_TRUE(sent.contains("$1160"));
    EXPECT_TRUE(bytesOf("parallel").isEmpty());
}

TEST_F(CounterFirm, ABookThatRunsOutInTheSaveStoresNothing) {
    // One number is left where eight lines need two. The first must not stay drawn when the second
    // is refused, so counter and register are expected as they were before the sale.
    setBook({{recpseq::final2, "00000001"}});
    EXPECT_EQ(refusalOf([&] { checkout(InvoiceCheckout::receiptPrinter, sale(), linesOf(8)); }),
              "發票號碼已用完,請輸入另一組新的號碼");
    EXPECT_EQ(drawnSoFar(), "||0");
    EXPECT_TRUE(store.fetch(from(outp::table)).empty());
    EXPECT_TRUE(bytesOf("serial").isEmpty());
}

// A reprint has to rebuild the print from the stored sale alone: it is handed no payment, and it
// must leave the counters, the register and every column of the slip as they are.
TEST_F(CounterFirm, PrintOnAStoredSaleDrawsNothingAndChangesNothing) {
    const Row first = *checkout(InvoiceCheckout::ordinaryPrinter, sale(), linesOf(2));
    const QString drawn = drawnSoFar();
    reprintInvoice(session, nullptr, InvoiceCheckout::ordinaryPrinter, devices, first[outp::tradeno]);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[1].report.variables.at("cRecpno").toText(), "KD20593176");

    // Paid 2000 for 210: the change is kept beside the sale.
    const Row paid = sale().set(outp::retcash, 1790);
    const Row second = *checkout(InvoiceCheckout::receiptPrinter, paid, linesOf(2));
    const QByteArray once = bytesOf("serial");
    reprintInvoice(session, nullptr, InvoiceCheckout::receiptPrinter, devices, second[outp::tradeno]);
    // The port's file keeps what was sent earlier, so a faithful reprint doubles its content
    // exactly.
    EXPECT_EQ(bytesOf("serial"), once + once);

    EXPECT_EQ(drawnSoFar(), "20593176|00000001|2");
    // Compares whole rows, so a change to a column that no other check looks at is noticed too.
    for (const Row& before : {first, second})
        EXPECT_EQ(store.first(from(outp::table).where(outp::tradeno == before[outp::tradeno]))->values(),
                  before.values());
    // The form's format is checked again at a reprint, not just at the first print.
    transacted(store, [&] { store.update(company::table, {{company::recpform, 9}}, {}); });
    EXPECT_EQ(refusalOf([&] {
                  reprintInvoice(session, nullptr, InvoiceCheckout::ordinaryPrinter, devices, first[outp::tradeno]);
              }),
              "(發票格式)資料不完全，無法列印發票");
    EXPECT_EQ(outputs.size(), 2u);
}

// Without a print there is no receipt, so no number may be drawn, yet the cash drawer still has to
// open. Bytes add up in the file from one checkout to the next.
TEST_F(CounterFirm, WithThePrintSwitchOffTheReceiptPrinterOnlyOpensTheDrawer) {
    const auto stored = checkout(InvoiceCheckout::receiptPrinter, sale(), linesOf(2), false);
    EXPECT_EQ((*stored)[outp::recpno], "");
    EXPECT_EQ(bytesOf("serial"), QByteArray::fromHex("1b703032fa"));
    // Another printer type takes another pulse, and the five new bytes follow the five already
    // there.
    devices.printerType = 2;
    checkout(InvoiceCheckout::receiptPrinter, sale(), linesOf(2), false);
    EXPECT_EQ(bytesOf("serial"), QByteArray::fromHex("1b703032fa1b7030200a"));
    // On the printer port there is no drawer to open.
    settings.set(setting::invoicePrinterOnParallelPort, true);
    checkout(InvoiceCheckout::receiptPrinter, sale(), linesOf(2), false);
    // Still the two pulses of five bytes each from before, so the third checkout sent nothing.
    EXPECT_EQ(bytesOf("serial").size(), 10);
    EXPECT_TRUE(bytesOf("parallel").isEmpty());
    EXPECT_EQ(drawnSoFar(), "||0");
    // The ordinary printer's sale without a print has no invoice at all.
    checkout(InvoiceCheckout::ordinaryPrinter, sale(), linesOf(2), false);
    EXPECT_TRUE(outputs.empty());
}

// The pulse depends on the printer type and the settlement together. Type 1 gets the standard
// pulse with an invoice or a slip but the short one for the drawer alone, while types 2 and 3 get
// the second pulse.
TEST(CashierDrawer, PulsesByPrinterTypeAndCheckout) {
    struct Case {
        int printerType;
        Settlement checkout;
        trade::Drawer pulse;
    };
    for (const Case& c :
         {Case{1, Settlement::invoicePrinter, trade::Drawer::standard},
          Case{1, Settlement::drawerAndSlip, trade::Drawer::standard},
          Case{1, Settlement::drawer, trade::Drawer::short_}, Case{2, Settlement::drawer, trade::Drawer::second},
          Case{3, Settlement::invoicePrinter, trade::Drawer::second}})
        EXPECT_EQ(drawerOf(c.checkout, c.printerType), c.pulse) << c.printerType << " " << int(c.checkout);
}

TEST_F(CounterFirm, TheRegistrationPictureSaysWhenTheSerialPortIsMissing) {
    // With a port that opens, the check neither refuses nor writes anything to it.
    trade::checkSerialPort(session, devices.serialPort);
    EXPECT_TRUE(bytesOf("serial").isEmpty());
    settings.set(setting::serialDevice, "file:" + path("none/serial"));
    EXPECT_EQ(refusalOf([&] { trade::checkSerialPort(session, devices.serialPort); }),
              "硬體未安裝通訊套件,請洽電腦硬體人員");
}

/// The till itself, issuing invoices from the book of this month.
class TillInvoices : public CounterFirm {
protected:
    // Runs after the base fixture's constructor, so the goods and the book it updates are already
    // there. The till looks up prices itself, hence the list price of 100, which the direct tests
    // do not need because their lines bring their own price.
    TillInvoices() {
        add(goods::table, {{goods::goodno, "Z"}});
        settings.set(setting::cashierDiscountGoods, "Z");
        add(stock::table, {{stock::stno, "W1"}});
        settings.set(setting::cashierWarehouse, "W1");
        for (int n = 1; n <= 9; ++n)
            transacted(store, [&] {
                store.update(goods::table, {{goods::listprice, 100}}, goods::goodno == QString("G%1").arg(n));
            });
        // Sales rung up at the till are dated today, so a book of March 2025 would be refused in
        // any other month.
        const QString month = trade::invoices::monthOf(session.today(), session.dateStyle());
        setBook({{recpseq::brecpmoth, month}, {recpseq::erecpmoth, month}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// Rings up so many lines of G1 and pays 2000.
    Clerk& ringUp(int lines) {
        // Entering the same goods code again adds another line, so the count gives the number of
        // lines on the invoice.
        for (int n = 0; n < lines; ++n)
            clerk.keys("G1{Enter}");
        // Stops before the last Enter that completes the sale, so a test can take a picture or
        // announce an expected message first.
        return clerk.keys("{F8}2000{Enter}");
    }
    // A number that is not on file gives a blank row, so a missing sale shows up as blank columns
    // in the checks.
    Row slip(const QString& number) {
        return store.first(from(outp::table).where(outp::tradeno == number)).value_or(Row(outp::table));
    }

    // Built before the constructor's body adds its goods and settings. The form itself is opened
    // by each test, after all of them are in place.
    Clerk clerk{*this, registerForms};
};

// Runs through one session at the till: a sale of two receipts, a sale without print, the drawer
// button and a reprint. The serial file is never emptied, so each expected text is the earlier one
// with the new bytes behind it.
TEST_F(TillInvoices, TheReceiptPrinterNumbersEachPageAndTheNextSaleOpens) {
    settings.set(setting::cashierSettlementOutput, int(Settlement::invoicePrinter));
    clerk.open("output3");
    ringUp(8).photograph("output3_receipt_printer").keys("{Enter}");
    const Row stored = slip("S00001");
    EXPECT_EQ(stored[outp::recpno], "AB00000002");
    EXPECT_THAT(stored[outp::rem].toStdString(), testing::EndsWith("/AB00000001/AB00000002"));
    EXPECT_EQ(stored[outp::tamount], 840);
    const QByteArray sent = bytesOf("serial");
    EXPECT_TRUE(sent.startsWith(QByteArray::fromHex("1b703032fa")));
    EXPECT_TRUE(sent.contains("2/2") && sent.contains("$840") && sent.contains("$1160"));
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
    EXPECT_EQ(clerk.cursor(), "stextbox4");

    // Without the print, the drawer alone opens, the print switch comes back on, and no number is drawn.
    clerk.keys("{Ctrl+X}");
    EXPECT_EQ(clerk.text("stextbox7"), "不列印");
    ringUp(1).keys("{Enter}");
    EXPECT_EQ(slip("S00002")[outp::recpno], "");
    // Exactly one pulse after the first receipts: the sale without print adds no text of its own.
    EXPECT_TRUE(bytesOf("serial").endsWith(sent + QByteArray::fromHex("1b703032fa")));
    EXPECT_EQ(clerk.text("stextbox7"), "列印");
    // The drawer button sends one pulse each time it is pressed.
    clerk.keys("{Alt+P}");
    EXPECT_EQ(bytesOf("serial"), sent + QByteArray::fromHex("1b703032fa1b703032fa"));

    // Print on the stored sale sends its receipt again, and draws nothing.
    clerk.click("abortbtn");
    // The cast to a reference throws if the open form is not the cashier form, so a wrong form
    // stops the test here.
    clerk.run([&] { dynamic_cast<CashierForm&>(clerk.form()).showRecord("S00001"); });
    clerk.click("prnbtn");
    // The first pulse came from the sale without print and the second from the button. The reprint
    // then repeats the receipts in full, including the pulse they begin with.
    EXPECT_EQ(bytesOf("serial"), sent + QByteArray::fromHex("1b703032fa1b703032fa") + sent);
    EXPECT_EQ(drawnSoFar(), "|00000002|2");
}

// A refusal at the checkout must not cost the clerk the typed lines. Once the book is right,
// paying again is enough, and the sale still gets the slip number S00001.
TEST_F(TillInvoices, ARefusedBookKeepsTheSaleUntilItIsPutRight) {
    settings.set(setting::cashierSettlementOutput, int(Settlement::invoice));
    setBook({{recpseq::nowcount3, "20593199"}});
    clerk.open("output3");
    ringUp(2).expect("發票號碼已用完,請輸入另一組新的號碼").keys("{Enter}");
    EXPECT_FALSE(store.any(from(outp::table)));
    // The cursor waits where the payment is typed, so the second try starts with 2000 and not with
    // the goods.
    EXPECT_EQ(clerk.cursor(), "stextbox2");
    EXPECT_EQ(clerk.column("goodno").size(), 2);

    // A blank counter means nothing has been drawn, so the range starts again at 20593176.
    setBook({{recpseq::nowcount3, ""}});
    clerk.keys("2000{Enter}{Enter}");
    EXPECT_EQ(slip("S00001")[outp::recpno], "KD20593176");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].report.layout, "rprecp1");
    EXPECT_EQ(outputs[0].report.variables.at("cChkrecpno").toText(), "8");
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
}

TEST_F(TillInvoices, AReceiptPrinterThatFailsAfterTheSaveIsSaidAndTheSaleStays) {
    // The print comes after the save, so a failure there can be reported but not taken back: the
    // slip keeps its number and the till moves on to the next sale. The device used opens normally
    // and fails on writing, which gets it past the checks made before the save.
    settings.set(setting::cashierSettlementOutput, int(Settlement::invoicePrinter));
    // A printer that opens but takes nothing.
    settings.set(setting::serialDevice, "file:/dev/full");
    clerk.open("output3");
    ringUp(1).expect("發票機無法列印").keys("{Enter}");
    EXPECT_EQ(slip("S00001")[outp::recpno], "AB00000001");
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
}

TEST_F(TillInvoices, TheRegistrationPictureLooksForTheSerialPort) {
    // Set before the form opens; the click on the picture then brings the message about the
    // missing port.
    settings.set(setting::serialDevice, "file:" + path("none/serial"));
    clerk.open("output3").expect("硬體未安裝通訊套件,請洽電腦硬體人員").click("image5");
}

} // namespace
} // namespace qnvex::salesdocs::cashier
