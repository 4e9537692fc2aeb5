// A set from another installation that would replace a document which something here holds: the import refuses the
// whole set, naming the document and what holds it, and stores nothing of it.

#include "app/forms.h"
#include "app/maintenance/codes/code_change.h"
#include "core/settings/system.h"
#include "platform/dbf/writer.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/invoices/invoices.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::app::exchange {
namespace {

using trade::Document;

// Plays both sides in one firm: the helpers store a document and something that holds it, writeSet
// writes a changed copy to files, and the clerk imports those files into the same firm. As the
// copy carries the stored number, the import meets it as a duplicate.
class HeldImports : public trade::TradingFirm {
protected:
    HeldImports() {
        // Two customers and two suppliers, so a set can move a document from C1 to C2 or from S1
        // to S2 with both on file. The refusal then comes from the holder and not from an unknown
        // code.
        for (const char* customer : {"C1", "C2"})
            add(ctm::table, {{ctm::ctmno, customer}});
        for (const char* supplier : {"S1", "S2"})
            add(sup::table, {{sup::supno, supplier}});
        // The book that invoice() draws from. The numbers that cases write by hand, such as
        // KT00000050, carry its prefix and fall within its range.
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "00000001"},
                             {recpseq::final3, "00000099"}});
    }

    // Enters a document and returns its number from the kind's own number column, which is why
    // orders and returns can use it too. The values may mix header and line columns, such as
    // outp::ctmno with opitem::saleprice.
    QString slip(const trade::DocumentKind& kind, const Values& values) {
        return enter(kind, 1, values).header[kind.number];
    }

    // Settles a slip through either ledger and returns the number of the write-off. Receivables
    // and payables run through the same statements, so the cashin and cashtra column names have to
    // fit the tables of both.
    QString writeOff(const trade::Ledger& ledger, const QString& slip, Decimal paid) {
        const trade::DocumentKind kind = trade::writeOffKind(ledger);
        Document document{Row(ledger.writeOffs)};
        // Customer or supplier follows from the ledger's partner table. The slip therefore has to
        // belong to C1 or S1.
        document.header.setValue(ledger.partner.name, ledger.partners.name == ctm::table.name ? "C1" : "S1");
        // The whole sum is paid in cash, and the line below settles the same amount, so total,
        // cash and line agree.
        document.header.set(cashin::datadate, day).set(cashin::totpay, paid).set(cashin::cashpay, paid);
        document.lines = {Row(ledger.slipLines).set(cashtra::tradeno, slip).set(cashtra::tpay, paid)};
        // The number is read from the document that save returns, since the one passed in has
        // none.
        return trade::save(session, kind, document).header[cashin::cashino];
    }

    // Each caller enters its slip with taxmark 1 before asking for an invoice.
    QString invoice(const QString& slip) {
        return trade::invoices::issue(session, {.book = "B1", .slip = slip}).last();
    }

    /// Writes a file of a set with every column that the table shows, from the rows given.
    void writeFile(const QString& name, const TableDef& table, const std::vector<Row>& rows) {
        std::vector<ColumnDef> columns;
        for (const ColumnDef& column : table.columns)
            if (!column.isHidden())
                columns.push_back(column);
        dbf::Writer writer(folder.filePath(name), columns);
        for (const Row& row : rows)
            writer.append(row);
        // Needed even when there are no rows: a set has to be complete, and some cases supply a
        // part that has columns but no records.
        writer.commit();
    }

    /// The stored document as its set would carry it, changed as `change` says, in files named by `suffixes`: header,
    /// lines, further lines.
    void writeSet(const trade::DocumentKind& kind, const QString& number, const QStringList& suffixes,
                  const std::function<void(Document&)>& change) {
        // The number must be on file, as the result is dereferenced unchecked. What follows alters
        // this copy alone, so the stored document stays as its holder left it.
        Document document = *trade::load(store, kind, number);
        change(document);
        writeFile("X" + suffixes[0], *kind.table, {document.header});
        // Counts on from the header's suffix: with A1, A2 and A3, the header is XA1.DBF, the lines
        // are XA2.DBF and the next line table is XA3.DBF. With two suffixes, a further line table
        // is passed over.
        for (int part = 1; const auto& [table, rows] : kind.lineTables())
            if (part < suffixes.size())
                writeFile("X" + suffixes[part++], *table.table, document.*rows);
    }

    /// Every row of the tables that the imports write or that hold what they write.
    QStringList everything() {
        // Flattens the rows to text so that two snapshots compare in one step and a difference
        // names its table. Columns are not named, but a changed value still shows, because its
        // position in the list counts.
        QStringList rows;
        for (const TableDef* table :
             {&outp::table, &opitem::table, &opitembl::table, &inp::table, &ipitem::table, &salc::table, &sitem::table,
              &po::table, &pitem::table, &cashin::table, &cashtra::table, &cashout::table, &cashotra::table,
              &id_recp::table, &outback::table, &obitem::table, &inpback::table, &ibitem::table})
            for (const Row& row : store.fetch(from(*table)))
                for (const Value& value : row.values())
                    rows << table->name.toString() + ":" + value.toText();
        return rows;
    }

    QTemporaryDir folder;
    // Being a member, it is built before the constructor's body adds the partners, and it serves
    // every case of a test.
    Clerk clerk{*this, registerForms};
};

// One row of the table of refusals. The loop calls make before it takes its snapshot, so what make
// stores is not mistaken for the work of the import.
struct HeldCase {
    const char* what;
    /// The import window, and the button that imports.
    const char* form;
    const char* button;
    /// Makes the held document and its holder, writes the set, and gives the refusal.
    std::function<QString()> make;
    /// Whether the button asks what becomes of stored numbers.
    bool asks = false;
};

// The cases run in order on one firm, and what one stores is still there for the next. A new case
// should make its own documents and undo any setting it changes.
TEST_F(HeldImports, ASetThatWouldChangeAHeldDocumentIsRefusedWholeAndNamesDocumentAndHolder) {
    const trade::DocumentKind order = trade::kinds::customerOrder();
    const trade::DocumentKind purchaseOrder = trade::kinds::purchaseOrder();
    const trade::DocumentKind salesReturn = trade::kinds::salesReturn();
    const trade::DocumentKind purchaseReturn = trade::kinds::purchaseReturn();
    const QStringList sales{"A1.DBF", "A2.DBF", "A3.DBF"};
    // A set of a slip under a number not on file, in `warehouse`, and what its import says.
    const auto newSlipIn = [&](const QString& number, const QString& warehouse, const QString& refusal) {
        // Borrows the content of a real slip and renumbers the header together with its lines, or
        // the lines would still belong to the borrowed slip. Under the new number the import has
        // nothing to replace, so it must check the slip as a new one.
        writeSet(sale, slip(sale, {{outp::ctmno, "C1"}}), sales, [&](Document& set) {
            set.header.set(outp::tradeno, number).set(outp::stno, warehouse);
            for (Row& line : set.lines)
                line.set(opitem::tradeno, number);
        });
        return "銷貨單 " + number + " 無法匯入:" + refusal;
    };
    const std::vector<HeldCase> cases{
        // First, so that nothing else is carried forward with it.
        {"a slip, with the number of a slip carried forward", "outputi", "cmdimport",
         [&] {
             const QString carried =
                 slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {outp::recpno, "KT00000070"}});
             // Closes the books up to the day of the case so that the slip can be carried forward;
             // cleared again below so that the later cases do not run under it.
             settings.set(setting::closingDate, day);
             const trade::CarryForwardCriteria criteria{.until = day, .kinds = {&outp::table}};
             trade::carryForward(session, criteria, trade::previewCarryForward(session, criteria), "outptran");
             // Makes sure that the slip has really left outp. The import then has to find its
             // invoice number among what was carried forward.
             EXPECT_FALSE(store.any(from(outp::table).where(outp::tradeno == carried)));
             settings.set(setting::closingDate, Date());
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             writeSet(sale, number, sales, [&](Document& set) { set.header.set(outp::recpno, "KT00000070"); });
             return "銷貨單 " + number + " 無法匯入:發票號碼 KT00000070 已開立於銷貨單 " + carried;
         }},
        {"a settled slip, as another customer's smaller slip that nothing paid", "outputi", "cmdimport",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             const QString receipt = writeOff(trade::receivables(), number, 100);
             writeSet(sale, number, sales, [](Document& set) {
                 // Header and line agree on 21, and nothing is marked as paid, so the set is
                 // consistent in itself. What gives it away is the receipt stored here, and the
                 // refusal names the customer code.
                 set.header.set(outp::ctmno, "C2").set(outp::tamount, 21).set(outp::moneypay, 0);
                 set.lines[0].set(opitem::ctmno, "C2").set(opitem::saleprice, 21).set(opitem::gamount, 21);
             });
             return "銷貨單 " + number + " 無法匯入:此單據已由收款單 " + receipt + " 沖帳,客戶代號不可變更";
         }},
        {"a settled slip, as the same slip that nothing paid", "outputi", "cmdimport",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             const QString receipt = writeOff(trade::receivables(), number, 100);
             // The customer stays the same, so the refusal falls on the payment instead: 100 was
             // written off here, while the file says 0.
             writeSet(sale, number, sales, [](Document& set) { set.header.set(outp::moneypay, 0); });
             return "銷貨單 " + number + " 無法匯入:此單據已由收款單 " + receipt + " 沖帳,moneypay 不可變更";
         }},
        {"an invoiced slip, without its number", "outputi", "cmdimport",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             const QString issued = invoice(number);
             writeSet(sale, number, sales, [](Document& set) {
                 // The number is cleared in header and line alike, so the set looks like that of a
                 // slip never invoiced.
                 set.header.set(outp::recpno, "");
                 set.lines[0].set(opitem::recpno, "");
             });
             return "銷貨單 " + number + " 無法匯入:此單據已開立發票 " + issued + ",發票號碼不可變更,請先作廢發票";
         }},
        {"an invoiced slip, on another day", "outputi", "cmdimport",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             const QString issued = invoice(number);
             writeSet(sale, number, sales, [&](Document& set) { set.header.set(outp::tradedate, day.addDays(1)); });
             return "銷貨單 " + number + " 無法匯入:此單據已開立發票 " + issued + ",日期不可變更,請先作廢發票";
         }},
        {"a slip, with the number another slip was invoiced on", "outputi", "cmdimport",
         [&] {
             const QString invoiced = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             const QString issued = invoice(invoiced);
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             // The slip being replaced has no invoice of its own; the number it claims belongs to
             // the other slip, which the refusal names.
             writeSet(sale, number, sales, [&](Document& set) { set.header.set(outp::recpno, issued); });
             return "銷貨單 " + number + " 無法匯入:發票號碼 " + issued + " 已開立於銷貨單 " + invoiced;
         }},
        {"a slip, with a number voided on a slip that has another since", "outputi", "cmdimport",
         [&] {
             const QString voided = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {outp::recpno, "KT00000060"}});
             transacted(store, [&] {
                 // Voiding the number and giving the slip another one happen in one transaction.
                 // Afterwards no slip bears KT00000060, so the refusal has to come from badrecp.
                 store.insert(badrecp::table, Row(badrecp::table).set(badrecp::recpno, "KT00000060"));
                 store.update(outp::table, {{outp::recpno, "KT00000061"}}, outp::tradeno == voided);
             });
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             writeSet(sale, number, sales, [&](Document& set) { set.header.set(outp::recpno, "KT00000060"); });
             return "銷貨單 " + number + " 無法匯入:發票號碼 KT00000060 已作廢";
         }},
        {"two slips of the set, on one invoice number", "outputi", "cmdimport",
         [&] {
             const QString first = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             const QString second = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             std::vector<Row> headers, lines;
             // Written by hand, because writeSet carries a single document. Neither stored slip
             // has the number, so the clash exists within the set alone, and the refusal names the
             // first slip as barred by the second.
             for (const QString& number : {first, second}) {
                 Document document = *trade::load(store, sale, number);
                 headers.push_back(document.header.set(outp::recpno, "KT00000050"));
                 for (Row& line : document.lines)
                     lines.push_back(line.set(opitem::recpno, "KT00000050"));
             }
             writeFile("XA1.DBF", outp::table, headers);
             writeFile("XA2.DBF", opitem::table, lines);
             // Completes the set of three files with a part that has no records.
             writeFile("XA3.DBF", opitembl::table, {});
             return "銷貨單 " + first + " 無法匯入:發票號碼 KT00000050 已開立於銷貨單 " + second;
         }},
        {"a settled receiving slip, under another supplier", "inpi", "cmdimport",
         [&] {
             const QString number = slip(receiving, {{inp::supno, "S1"}, {ipitem::saleprice, 100}});
             const QString payment = writeOff(trade::payables(), number, 100);
             writeSet(receiving, number, {"A1.DBF", "A2.DBF"}, [](Document& set) {
                 set.header.set(inp::supno, "S2");
                 // The supplier changes on the line as well, so header and line do not contradict
                 // each other.
                 set.lines[0].set(ipitem::supno, "S2");
             });
             return "進貨單 " + number + " 無法匯入:此進貨單已由付款單 " + payment + " 沖帳,廠商代號不可變更";
         }},
        {"a customer order, without the line that a slip shipped", "salci", "cmdimport",
         [&] {
             const QString number = slip(order, {{salc::ctmno, "C1"}});
             const QString shipping = slip(sale, {{outp::ctmno, "C1"}, {opitem::salcno, number}});
             // Confirms that the slip has shipped the order's line before the set drops it;
             // without this the refusal would have no ground.
             EXPECT_EQ(stored(sitem::shipqty), 1);
             writeSet(order, number, {"B1.DBF", "B2.DBF"}, [](Document& set) { set.lines.clear(); });
             return "訂單 " + number + " 無法匯入:此訂單已由銷貨單 " + shipping + " 出貨,已出貨的明細不可刪除";
         }},
        {"a purchase order, as if nothing of it came in", "poi", "cmdimport",
         [&] {
             const QString number = slip(purchaseOrder, {{po::supno, "S1"}});
             const QString receipt = slip(receiving, {{inp::supno, "S1"}, {ipitem::pono, number}});
             // The stored line counts 1 as received. The set keeps that line but puts its shipqty
             // at 0, and this is refused in the same words as deleting a received line.
             EXPECT_EQ(stored(pitem::shipqty), 1);
             writeSet(purchaseOrder, number, {"A1.DBF", "A2.DBF"},
                      [](Document& set) { set.lines[0].set(pitem::shipqty, 0); });
             return "採購單 " + number + " 無法匯入:此採購單已由進貨單 " + receipt + " 進貨,已進貨的明細不可刪除";
         }},
        {"a sales return, as naming a slip on file nowhere", "outbi", "cmdimport",
         [&] {
             const QString sold = slip(sale, {{outp::ctmno, "C1"}});
             const QString number = slip(salesReturn, {{outback::ctmno, "C1"}, {outback::otradeno, sold}});
             // The stored return names a real slip; the set points it at S09999, which the import
             // has to look up and miss.
             writeSet(salesReturn, number, {"A1.DBF", "A2.DBF"},
                      [](Document& set) { set.header.set(outback::otradeno, "S09999"); });
             return "退貨單 " + number + " 無法匯入:銷貨單 S09999 不在檔內,無法退貨";
         }},
        {"a purchase return, as naming a receiving slip on file nowhere", "inpbacki", "cmdimport",
         [&] {
             const QString received = slip(receiving, {{inp::supno, "S1"}});
             const QString number = slip(purchaseReturn, {{inpback::supno, "S1"}, {inpback::otradeno, received}});
             writeSet(purchaseReturn, number, {"A1.DBF", "A2.DBF"},
                      [](Document& set) { set.header.set(inpback::otradeno, "I09999"); });
             return "退貨單 " + number + " 無法匯入:進貨單 I09999 不在檔內,無法退貨";
         }},
        {"a sales return, as taking back more than went out", "outbi", "cmdimport",
         [&] {
             const QString sold = slip(sale, {{outp::ctmno, "C1"}});
             const QString number = slip(salesReturn, {{outback::ctmno, "C1"}, {outback::otradeno, sold}});
             // Still names the right slip, so the quantity decides: 5 is more than the 1 that the
             // refusal gives as returnable.
             writeSet(salesReturn, number, {"A1.DBF", "A2.DBF"},
                      [](Document& set) { set.lines[0].set(obitem::tradeqty, 5); });
             return "退貨單 " + number + " 無法匯入:銷貨單 " + sold + " 貨品代號:G 可退數量為1,退貨數量5超過可退數量";
         }},
        {"a slip that ships another customer's order", "outputi", "cmdimport",
         [&] {
             const QString ordered = slip(order, {{salc::ctmno, "C1"}});
             const QString number = slip(sale, {{outp::ctmno, "C2"}});
             // The order belongs to C1 and the slip to C2. The link is made on the line, so the
             // import has to compare the order behind each line with the header's customer.
             writeSet(sale, number, sales, [&](Document& set) { set.lines[0].set(opitem::salcno, ordered); });
             return "銷貨單 " + number + " 無法匯入:訂單 " + ordered + " 的客戶為 C1,本單為 C2";
         }},
        {"a new slip, in a warehouse not on file", "outputi", "cmdimport",
         [&] { return newSlipIn("S09998", "ZZ", "庫別 ZZ 不在檔內,故不可存檔"); }},
        {"a new slip, without a warehouse", "outputi", "cmdimport",
         [&] { return newSlipIn("S09997", "", "未輸入庫別,故不可存檔"); }},
        {"a settled slip, from a header file of the older pair under another customer", "outputi", "cmdolder",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             const QString receipt = writeOff(trade::receivables(), number, 100);
             // The older import takes a header file and a lines file. Here the header alone
             // carries the change to C2, and the lines file is left without records.
             Row header = *store.first(from(outp::table).where(outp::tradeno == number));
             writeFile("XA.DBF", outp::table, {header.set(outp::ctmno, "C2")});
             writeFile("XB.DBF", opitem::table, {});
             return "銷貨單 " + number + " 無法匯入:此單據已由收款單 " + receipt + " 沖帳,客戶代號不可變更";
         },
         true},
        // Last, since the customer is renamed.
        {"a slip, for a customer whose code was changed since", "outputi", "cmdimport",
         [&] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}});
             // Changes nothing, and has to come before the code change: the file then still says
             // C1 while the firm already knows the customer as C9.
             writeSet(sale, number, sales, [](Document&) {});
             applyCodeChange(session, {CodeKind::customer, "C1", "C9"}, "代號更改調整");
             // The clerk hears that C1 is not on file, and goes on.
             prompter.answerWhenever("本公司沒有建檔的代號", Answer::yes);
             return "銷貨單 " + number + " 無法匯入:客戶代號 C1 已被其他使用者更改為 C9,請重新輸入";
         }},
    };
    for (const HeldCase& held : cases) {
        SCOPED_TRACE(held.what);
        // Has to run before the snapshot, since it stores the document and its holder and writes
        // the files to import.
        const QString refusal = held.make();
        const QStringList before = everything();
        // entryList sorts by name, so the front is the header file: XA1.DBF for a slip, XB1.DBF
        // for a customer order, XA.DBF for the older pair.
        const QString chosen = QDir(folder.path()).entryList({"X*.DBF"}).front();
        // Choosing 1 asks for stored documents to be replaced. With that choice the set would
        // change the held document if nothing stopped it.
        clerk.ask(held.form).fill("importpath", folder.filePath(chosen)).fill("duplicates", "1");
        if (held.asks) {
            clerk.click(held.button).fill("answer", "1");
            // The older pair brings lines too, and asks about their prices.
            if (QString(held.button) == "cmdolder")
                clerk.keys("{F3}").fill("answer", "2");
            // Where the button asks first, the refusal comes with the last {F3}, so it is
            // announced just ahead of that key and not ahead of the click.
            clerk.expect(refusal).keys("{F3}");
        } else
            clerk.expect(refusal).click(held.button);
        // An equal snapshot shows that the refused set left no row behind in the listed tables,
        // neither of the document nor of its lines.
        EXPECT_EQ(everything(), before);
        clerk.keys("{Esc}");
        // Clears whatever the case wrote, companion files included, since the pattern is not
        // limited to DBF. A leftover XA1.DBF would sort before the XB1.DBF of an order and be
        // imported in its place.
        for (const QString& file : QDir(folder.path()).entryList({"X*"}))
            QFile::remove(folder.filePath(file));
    }
}

// What the holders look at stays, so the set's version takes the place of the stored one.
TEST_F(HeldImports, ASetThatLeavesWhatHoldersLookAtReplacesTheHeldDocument) {
    // The slip ends up both settled and invoiced, so the two kinds of holder are checked in one
    // import.
    const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {opitem::saleprice, 100}});
    writeOff(trade::receivables(), number, 100);
    const QString issued = invoice(number);
    // Written after the payment and the invoice, so the copy carries moneypay 100 and the issued
    // number. Taken earlier, it would lack both and be refused like the cases above.
    writeSet(sale, number, {"A1.DBF", "A2.DBF", "A3.DBF"}, [](Document& set) {
        set.header.set(outp::rem, "電話訂購");
        set.lines[0].set(opitem::rem1, "急件");
    });
    clerk.ask("outputi").fill("importpath", folder.filePath("XA1.DBF")).fill("duplicates", "1");
    clerk.expect("匯入存檔成功!").click("cmdimport").keys("{Esc}");
    // The two remarks come from the file, which shows that the slip was replaced and not merely
    // passed over.
    EXPECT_EQ(stored(outp::rem), "電話訂購");
    EXPECT_EQ(stored(opitem::rem1), "急件");
    // Invoice number and payment read as before, so the invoice and the receipt still match the
    // slip they refer to.
    EXPECT_EQ(stored(outp::recpno), issued);
    EXPECT_EQ(stored(outp::moneypay), 100);
}

} // namespace
} // namespace qnvex::app::exchange
