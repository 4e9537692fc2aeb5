// Documents that hold one another, as a firm makes them, and the clerk who tries to delete the one that is held.

#include "app/forms.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/inp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/preout.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "stockdocs/material_issues/rules.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/invoices/invoices.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::app {
namespace {

using trade::Document;

// The fixture is itself the firm: the cases write documents straight through its session and
// store, and the clerk then meets the same data through the forms. That split lets a case set up a
// held document without passing through the form under test.
class Holds : public trade::TradingFirm {
protected:
    Holds() {
        // The partners are stored once, for all the cases. Their tables are left out of
        // documents(), so they survive the clearing between cases.
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(sup::table, {{sup::supno, "S1"}});
    }

    QString numberOf(const trade::DocumentKind& kind, const Document& document) { return document.header[kind.number]; }
    // Saves one document and gives only its number, which is what a later document needs to refer
    // to it. The values may mix columns of the header and of the line, such as inp::supno with
    // ipitem::saleprice.
    QString slip(const trade::DocumentKind& kind, const Values& values = {}) {
        return numberOf(kind, enter(kind, 1, values));
    }

    /// A write-off of the side that pays the slip, perhaps in part by an advance, or by a cheque.
    QString writeOff(const trade::Ledger& ledger, const QString& slip, Decimal paid, Decimal advance = {},
                     const QString& cheque = {}) {
        // Serves both ledgers: the rows are made from the ledger's own tables, while the columns
        // are named through cashin, cashtra and checkin. The payables tables must therefore answer
        // to the same columns.
        const trade::DocumentKind kind = trade::writeOffKind(ledger);
        Document document{Row(ledger.writeOffs)};
        document.header.setValue(ledger.partner.name, ledger.partners.name == ctm::table.name ? "C1" : "S1");
        // Cash takes what the advance leaves, so the parts add up to totpay: 100 paid without an
        // advance is 100 in cash, and 300 paid with an advance of 300 is 0 in cash.
        document.header.set(cashin::datadate, day)
            .set(cashin::totpay, paid)
            .set(cashin::prepay, advance)
            .set(cashin::cashpay, paid - advance);
        document.lines = {Row(ledger.slipLines).set(cashtra::tradeno, slip).set(cashtra::tpay, paid)};
        // A cheque takes over the whole amount and sets the cash back to 0. Pass it only with an
        // advance of zero, as the caller with K1 does; otherwise the parts would exceed totpay.
        if (!cheque.isEmpty()) {
            document.header.set(cashin::cashpay, 0).set(cashin::checkpay, paid);
            document.cheques = {Row(ledger.cheques).set(checkin::checkno, cheque).set(checkin::amount, paid)};
        }
        // The number is read from the document that the save returns, not from the local one,
        // which was built without a number.
        return numberOf(kind, trade::save(session, kind, document));
    }

    /// The tables of the documents, and of what they move.
    static std::vector<const TableDef*> documents() {
        // This list has two uses: the test empties these tables before each case, and everything()
        // compares them. A new case that writes to another table needs that table here, or its
        // rows would stay for the next case and go uncompared.
        return {&outp::table,     &opitem::table,   &inp::table,     &ipitem::table,   &cashin::table,  &cashtra::table,
                &cashout::table,  &cashotra::table, &checkin::table, &preout::table,   &cprepay::table, &smop::table,
                &smpitemg::table, &instock::table,  &insitem::table, &salc::table,     &sitem::table,   &po::table,
                &pitem::table,    &id_recp::table,  &recpseq::table, &smpitemp::table, &outback::table, &obitem::table,
                &borrow::table,   &britem::table,   &retbor::table,  &retitem::table};
    }

    /// Every row of the tables that a delete of any of these documents would change.
    QStringList everything() {
        // Each value becomes one entry, prefixed with its table's name, so a changed field, a lost
        // row or an added one makes two snapshots differ. Partners and goods are included because
        // a delete could alter them while leaving the documents alone.
        QStringList rows;
        std::vector<const TableDef*> tables = documents();
        tables.insert(tables.end(), {&ctm::table, &sup::table, &goods::table});
        for (const TableDef* table : tables)
            for (const Row& row : store.fetch(from(*table)))
                for (const Value& value : row.values())
                    rows << table->name.toString() + ":" + value.toText();
        return rows;
    }

    Clerk clerk{*this, registerForms};
};

// One case of the table. The refusal is returned by make, not stored as a constant, because most
// of the messages quote a number that exists only once the documents are saved.
struct Held {
    const char* what;
    /// The form that shows the held document, the only one of its kind.
    const char* form;
    /// Makes the documents, and gives the refusal.
    std::function<QString()> make;
};

TEST_F(Holds, TheFormsRefuseToDeleteWhatAnotherDocumentHoldsAndChangeNothing) {
    const std::vector<Held> cases{
        {"a receiving slip that a payment settled", "input",
         [this] {
             const QString number = slip(receiving, {{inp::supno, "S1"}, {ipitem::saleprice, 100}});
             return "此進貨單已由付款單 " + writeOff(trade::payables(), number, 100) + " 沖帳,無法刪除";
         }},
        {"a sales slip that a receipt settled, in the slip's own words", "output",
         [this] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             return "此單據已由收款單 " + writeOff(trade::receivables(), number, 100) + " 沖帳,無法刪除";
         }},
        {"an advance that a receipt spent", "preout",
         [this] {
             // The write-off states only the amount of 300 to take from an advance, not which one.
             // With the tables emptied beforehand, this is the only advance in the store, so the
             // refusal must concern it.
             const trade::DocumentKind kind = trade::advanceKind(trade::receivables());
             Document advance{Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, day)};
             advance.header.set(preout::cashpay, 300);
             trade::save(session, kind, advance);
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 300}});
             return "此預收款已由收款單 " + writeOff(trade::receivables(), number, 300, 300) + " 沖帳,無法刪除";
         }},
        {"a sales slip with an issued invoice", "output",
         [this] {
             // The invoice is issued from book B1, so the book has to be stored first. Its table
             // is among documents(), which lets the row go before the next case.
             add(recpseq::table, {{recpseq::tradeno, "B1"},
                                  {recpseq::rphead3, "KT"},
                                  {recpseq::init3, "00000001"},
                                  {recpseq::final3, "00000099"}});
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {outp::taxmark, 1}});
             return "此單據已開立發票 " + trade::invoices::issue(session, {.book = "B1", .slip = number}).last() +
                    ",無法刪除";
         }},
        {"a material issue turned into a stock receipt", "smop",
         [this] {
             Document issue{Row(smop::table).set(smop::datadate, day)};
             issue.extraLines = {
                 Row(smpitemg::table).set(smpitemg::goodno, "G").set(smpitemg::tradeqty, 2).set(smpitemg::stno, "A")};
             const QString number = trade::save(session, stockdocs::materialIssue(), issue).header[smop::smopno];
             // The conversion reports its success through the prompter, so the expected message is
             // registered before the call in the return statement.
             prompter.expect("轉檔成功");
             return "此領料單已轉入庫單 " + stockdocs::convertToReceipt(session, number) + ",無法刪除";
         }},
        {"a customer order that a sales slip ships", "salc",
         [this] {
             // The order is saved first because the slip's line carries its number in salcno; the
             // link sits on the line, not in the header.
             const QString order = slip(trade::kinds::customerOrder(), {{salc::ctmno, "C1"}});
             return "此訂單已由銷貨單 " + slip(sale, {{outp::ctmno, "C1"}, {opitem::salcno, order}}) + " 出貨,無法刪除";
         }},
        {"a purchase order that a receiving slip receives", "po",
         [this] {
             const QString order = slip(trade::kinds::purchaseOrder(), {{po::supno, "S1"}});
             return "此採購單已由進貨單 " + slip(receiving, {{inp::supno, "S1"}, {ipitem::pono, order}}) +
                    " 進貨,無法刪除";
         }},
        {"a sales slip that a return names", "output",
         [this] {
             // Here the link is in the header of the return, through otradeno, unlike the orders,
             // which are named on the lines of the slips.
             const QString number = slip(sale, {{outp::ctmno, "C1"}});
             const QString returned =
                 slip(trade::kinds::salesReturn(), {{outback::ctmno, "C1"}, {outback::otradeno, number}});
             return "此銷貨單已由退貨單 " + returned + " 退貨,無法刪除";
         }},
        {"a lending slip that a return names", "borrow",
         [this] {
             // The return is drafted and completed by hand, since its line must carry the pkno
             // that the lent line got when it was saved. Only 8 of the 10 lent come back, so the
             // case shows that a partial return already holds the lending slip.
             const Document lent = enter(trade::kinds::lending(), 10, {{borrow::ctmno, "C1"}});
             Document back = draft(trade::kinds::lendingReturn(), 0,
                                   {{retbor::ctmno, "C1"}, {retbor::otradeno, lent.header[borrow::tradeno]}});
             back.lines[0].set(retitem::returqty, 8).set(retitem::bpkno, lent.lines[0][britem::pkno]);
             const QString returned =
                 numberOf(trade::kinds::lendingReturn(), trade::save(session, trade::kinds::lendingReturn(), back));
             return "此借貨單已由還貨單 " + returned + " 還貨,無法刪除";
         }},
        {"a receipt's cheque in the register", "checkin",
         [this] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             return "此支票屬於收款單 " + writeOff(trade::receivables(), number, 100, 0, "K1") + ",無法刪除";
         }},
        {"an advance's cheque in the register", "checkin",
         [this] {
             // An advance carries its cheque in its own header, where a write-off keeps a list of
             // cheques. Saving it also enters the cheque in the register, and that entry is what
             // the clerk tries to delete.
             Document advance{Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, day)};
             advance.header.set(preout::chkpay, 50).set(preout::checkno, "K2").set(preout::amount, 50);
             const QString number =
                 trade::save(session, trade::advanceKind(trade::receivables()), advance).header[preout::cashino];
             return "此支票屬於預收款 " + number + ",無法刪除";
         }},
        {"an advance whose cheque was cashed", "preout",
         [this] {
             Document advance{Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, day)};
             advance.header.set(preout::chkpay, 50).set(preout::checkno, "K2").set(preout::amount, 50);
             trade::save(session, trade::advanceKind(trade::receivables()), advance);
             // The update has no condition and so marks every cheque in the register; after the
             // clearing that is K2 alone. The refusal names the cheque, so the advance's number is
             // not needed.
             transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, {}); });
             return QString("此預收款的支票 K2 已兌現,無法刪除");
         }},
        {"a receipt whose cheque was cashed", "cashin",
         [this] {
             const QString number = slip(sale, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
             // The receipt's number is dropped on purpose: this refusal quotes the cheque K1, not
             // the document.
             writeOff(trade::receivables(), number, 100, 0, "K1");
             transacted(store, [&] { store.update(checkin::table, {{checkin::outchk, 2}}, {}); });
             return QString("此收款單的支票 K1 已兌現,無法刪除");
         }},
    };
    for (const Held& held : cases) {
        SCOPED_TRACE(held.what);
        // Emptying the tables leaves the held document as the only one of its kind, so the form
        // shows it without a search, and updates without a condition touch only this case's rows.
        for (const TableDef* table : documents())
            transacted(store, [&] { store.remove(*table, Condition()); });
        // The documents must be made before the snapshot is taken, or their own creation would
        // count as a change.
        const QString refusal = held.make();
        const QStringList before = everything();
        // The refusal is expected before the delete key is sent, as the message appears while that
        // key is handled.
        clerk.open(held.form).expect(refusal).keys("{Alt+D}").photograph(held.form);
        EXPECT_EQ(everything(), before);
        // Closing the form must leave none open, so that the next case starts from a clean screen.
        clerk.keys("{Alt+C}");
        EXPECT_EQ(clerk.formName(), "");
    }
}

} // namespace
} // namespace qnvex::app
