// Two workstations on one firm: the first brings a held document into what it is writing, the other deletes or changes
// that document before the first saves. The save must find out inside its own transaction, and store nothing.

#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

// Plays two workstations in one thread: a draft is brought in, a second session over the same
// store erases or changes what the draft names, and the draft is then saved. Tables of these
// entries go through expectEachRefused, which compares the refusal's words and the stored rows.
// Later tests wrap a kind's checks, so that the second session saves between the first one's
// checks and its write, or act while a delete's question is open. Most lambdas of a test share one
// captured number, so bringIn has to run before meanwhile.
struct Race {
    std::string what;
    /// Makes what the holder names, and gives the holder's kind and draft as the first workstation brought it in.
    std::function<std::pair<const DocumentKind*, Document>()> bringIn;
    /// What the other workstation does to it meanwhile, and what the save says.
    std::function<void()> meanwhile;
    // May contain %1, which expectEachRefused replaces with the number of the document that
    // bringIn stored. A text without it is compared as it stands.
    QString refusal;
    /// The question of the save during which the other workstation acts, when not before the save.
    QString during = {};
};

// Both sessions work on the same store but have a prompter each, so a question put to one
// workstation is not answered by the script of the other.
class Races : public TradingFirm {
protected:
    // The second customer and the second supplier are there so that a stored document can be moved
    // to a partner who exists; the drafts themselves stay with C1 or S1.
    Races() {
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(ctm::table, {{ctm::ctmno, "C2"}});
        add(sup::table, {{sup::supno, "S1"}});
        add(sup::table, {{sup::supno, "S2"}});
        add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}});
        // The other clerk agrees to each delete, since erased() may run in the middle of the first
        // workstation's save, where no test step could answer.
        other.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    /// Every row of the tables that the documents here write.
    QStringList everything() {
        // Each value becomes one text of table and value, so a row added, removed or changed makes
        // two snapshots differ. The table that keeps the number counters is not in the list, so a
        // number used up by a refused save does not count as a difference.
        QStringList rows;
        for (const TableDef* table :
             {&outp::table,    &opitem::table, &inp::table,      &ipitem::table,  &salc::table,   &sitem::table,
              &po::table,      &pitem::table,  &cashin::table,   &cashtra::table, &preout::table, &cprepay::table,
              &checkin::table, &ctm::table,    &borrow::table,   &britem::table,  &retbor::table, &retitem::table,
              &goods::table,   &dgoods::table, &bgoods::table,   &outback::table, &obitem::table, &inpback::table,
              &ibitem::table,  &smop::table,   &smpitemp::table, &prein::table,   &upob::table,   &upitem::table})
            for (const Row& row : store.fetch(from(*table)))
                for (const Value& value : row.values())
                    rows << table->name.toString() + ":" + value.toText();
        return rows;
    }

    /// A copy of the stored line, as a line that the clerk adds.
    static Row newLine(const Row& stored) {
        Row line(stored);
        // With the id kept, the copy would pass for the stored line itself and not for a second
        // line beside it.
        line.setId(0);
        return line;
    }

    // The column that holds the number differs from kind to kind, so it is taken from the kind.
    QString numberOf(const DocumentKind& kind, const Document& document) { return document.header[kind.number]; }

    /// An order of the customer with a line of 10 G due on the day.
    QString order() {
        // The line's date matters as much as the number: the sales slips drafted below name both
        // the order and this day to say which line they ship.
        return numberOf(customerOrder, enter(customerOrder, 10, {{salc::ctmno, "C1"}, {sitem::shipdate, day}}));
    }
    QString purchaseOrder() {
        return numberOf(supplierOrder, enter(supplierOrder, 10, {{po::supno, "S1"}, {pitem::pshipdate, day}}));
    }
    QString slip(Decimal price) {
        // One unit at the price makes the price the slip's total, so slip(105) owes 105, the
        // figure that the payment test expects in the question.
        return numberOf(sale, enter(sale, 1, {{outp::ctmno, "C1"}, {common::saleprice, price}}));
    }
    QString advance(Decimal paid, const QString& order = {}) {
        Document draft{Row(preout::table)
                           .set(preout::ctmno, "C1")
                           .set(preout::datadate, day)
                           .set(preout::cashpay, paid)
                           .set(preout::salcno, order)};
        // Saved through the advance kind and not put in as a bare row, so that the amount also
        // reaches the balance that a receipt of C1 spends from.
        return numberOf(advances, save(session, advances, draft));
    }
    /// A receipt that pays the slip, the advance first, its lines adding up to `lines`.
    Document receipt(const QString& slip, Decimal paid, Decimal advance, Decimal lines) const {
        // Figures that disagree are a tool here: with 100 paid and lines of 90 the save asks
        // whether to store all the same, and that question is the moment at which the other
        // workstation acts. Races that act before the save pass equal figures, so the question
        // does not come up.
        return receiptDraft("C1", slip, paid, advance, lines);
    }
    /// An advance of 100 from the partner against the order, as typed.
    Document advanceAgainst(const Ledger& ledger, const QString& partner, const QString& order) const {
        Document draft{Row(ledger.advances)};
        // Partner and order are set by the names that the ledger gives, so the same draft serves
        // customers' and suppliers' advances. The date and the amount go through the customers'
        // columns for both, which relies on the two tables sharing those column names.
        draft.header.setValue(ledger.partner.name, partner);
        draft.header.setValue(ledger.order.name, order);
        draft.header.set(preout::datadate, day).set(preout::cashpay, 100);
        return draft;
    }
    QString lent() { return numberOf(lending, enter(lending, 10, {{borrow::ctmno, "C1"}})); }
    /// As the bring-in makes it, with what the line lent then.
    Document returnOf(const QString& lending, Decimal quantity) {
        // The 10 repeats what the lending line lent; what comes back is returqty, set apart from
        // it. The line is named by its position, 1, on the lending slip.
        return draft(lendingReturn, 10,
                     {{retbor::ctmno, "C1"},
                      {retbor::otradeno, lending},
                      {retbor::pretdate, day},
                      {retitem::bpkno, 1},
                      {retitem::returqty, quantity}});
    }

    /// Each save is refused in the race's words, `held` for its number, and stores nothing.
    void expectEachRefused(const std::vector<Race>& races, const QString& held) {
        for (const Race& race : races) {
            SCOPED_TRACE(race.what);
            // The number behind `held` is written in here, so nothing that reads it may run
            // earlier.
            const auto [kind, draft] = race.bringIn();
            QStringList before;
            const auto meanwhile = [&] {
                race.meanwhile();
                // Taken after the other workstation has acted, so its own change belongs to the
                // expected state and a difference can come only from the refused save.
                before = everything();
            };
            // Without a question the other workstation is done before the save starts. With one,
            // it acts inside the save, after the first workstation has already begun to look at
            // its draft.
            if (race.during.isEmpty()) {
                meanwhile();
            } else {
                prompter.meanwhile(race.during, meanwhile);
                // The clerk agrees, so the save goes on past the question and has to find the
                // change by itself.
                prompter.expect(race.during, Answer::yes);
            }
            // `held` refers to the test's own variable and is read at this point, after bringIn
            // has filled it for this race. Reading it when the table was built would give an empty
            // number.
            EXPECT_EQ(refusalOf([&] { save(session, *kind, draft); }), QString(race.refusal).replace("%1", held));
            EXPECT_EQ(everything(), before);
        }
    }

    // Goes through the other session, whose prompter agrees to the delete; the first workstation's
    // script is not touched.
    void erased(const DocumentKind& kind, const QString& number) { erase(workstation, kind, number); }
    /// The other workstation saves the stored document with the change.
    void changed(const DocumentKind& kind, const QString& number, const std::function<void(Document&)>& change) {
        // Loaded afresh, so the change is made to the document as stored and not to the first
        // workstation's draft. The document has to be on file, because the result of the load is
        // used without a test.
        Document document = *load(store, kind, number);
        change(document);
        save(workstation, kind, document);
    }

    // Races hold pointers to kinds, so the kinds are members and outlive the tables that the tests
    // build.
    const DocumentKind customerOrder = kinds::customerOrder();
    const DocumentKind supplierOrder = kinds::purchaseOrder();
    const DocumentKind advances = advanceKind(receivables());
    const DocumentKind receipts = writeOffKind(receivables());
    const DocumentKind lending = kinds::lending();
    const DocumentKind lendingReturn = kinds::lendingReturn();
    const DocumentKind salesReturn = kinds::salesReturn();
    const DocumentKind purchaseReturn = kinds::purchaseReturn();
    const DocumentKind placement = kinds::placement();
    const DocumentKind counterReturn = kinds::counterReturn();
    /// The other workstation: its own clerk, at the same firm.
    ScriptedPrompter other;
    // Same folder, settings and store as the first session, which is what makes it the same firm.
    // Members are constructed in the order of their declaration, so `other` has to stand above
    // this line.
    Session workstation{QDir(folder.path()), settings, store, other};
};

TEST_F(Races, AHolderSavedAfterWhatItNamesWasDeletedOrChangedIsRefusedAndStoresNothing) {
    // One variable serves all entries and each bringIn overwrites it. This works because the races
    // are played one after another, each to its end.
    QString held;
    const std::vector<Race> races{
        {"a sales slip shipping an order that is deleted",
         [&] {
             held = order();
             // Ships 4 of the 10 ordered, so the quantity gives no cause to refuse and the missing
             // order is what the save must notice.
             return std::pair{&sale,
                              draft(sale, 4, {{outp::ctmno, "C1"}, {opitem::salcno, held}, {opitem::shipdate, day}})};
         },
         [&] { erased(customerOrder, held); }, "訂單 %1 不在檔內,無法出貨"},
        {"a purchase order serving a customer order that is deleted",
         [&] {
             held = order();
             // Here the order is named by a line of the purchase order and not by its header, so
             // the save has to look through the lines.
             return std::pair{&supplierOrder, draft(supplierOrder, 4, {{po::supno, "S1"}, {pitem::salcno, held}})};
         },
         [&] { erased(customerOrder, held); }, "訂單 %1 不在檔內,無法採購"},
        {"a receiving slip receiving a purchase order that is deleted",
         [&] {
             held = purchaseOrder();
             return std::pair{&receiving, draft(receiving, 4, {{inp::supno, "S1"}, {ipitem::pono, held}})};
         },
         [&] { erased(supplierOrder, held); }, "採購單 %1 不在檔內,無法進貨"},
        {"an advance paid against an order that is deleted",
         [&] {
             held = order();
             // Drafted by hand, because advance() would save it at once and leave no gap in which
             // the order can go.
             Document draft{Row(preout::table)
                                .set(preout::ctmno, "C1")
                                .set(preout::datadate, day)
                                .set(preout::cashpay, 100)
                                .set(preout::salcno, held)};
             return std::pair{&advances, draft};
         },
         [&] { erased(customerOrder, held); }, "訂單 %1 不在檔內,無法預收"},
        {"a receipt paying a slip that is deleted",
         [&] {
             held = slip(100);
             // Paid and lines are both 100, so there is no question about the totals and the slip
             // is deleted before the save begins.
             return std::pair{&receipts, receipt(held, 100, 0, 100)};
         },
         [&] { erased(sale, held); }, "銷貨單 %1 不在檔內,無法沖帳"},
        {"a receipt paying a slip that goes to another customer while the receipt asks",
         [&] {
             held = slip(100);
             // Lines of 90 against 100 paid bring up the question. While it is open the slip
             // passes to C2, and the receipt still says C1.
             return std::pair{&receipts, receipt(held, 100, 0, 90)};
         },
         [&] { changed(sale, held, [](Document& slip) { slip.header.set(outp::ctmno, "C2"); }); },
         "客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料", "沖帳總計不等於沖帳明細,是否存檔"},
        {"a receipt spending an advance that is deleted",
         [&] {
             held = advance(100);
             // The deleted advance was C1's only one, so the balance is 0 and the 100 to be spent
             // are short by the whole 100. The text names no document, so `held` does not appear
             // in it.
             return std::pair{&receipts, receipt(slip(100), 100, 100, 100)};
         },
         [&] { erased(advances, held); }, "預收款餘額為0,本單沖預收100,不足100"},
        {"a receipt spending an advance that is cut while the receipt asks",
         [&] {
             held = advance(100);
             // When the question comes up the advance still covers the 100. It is cut to 10 while
             // the clerk reads, so the save has to look at it once more after the answer.
             return std::pair{&receipts, receipt(slip(100), 100, 100, 90)};
         },
         [&] { changed(advances, held, [](Document& advance) { advance.header.set(preout::cashpay, 10); }); },
         "預收款已被其他使用者刪除或變更,請重新代入", "沖帳總計不等於沖帳明細,是否存檔"},
        {"a receipt spending an advance that is deleted while the receipt asks",
         [&] {
             held = advance(100);
             // The same delete as two entries above, but later in the save, and so the refusal
             // differs: the clerk is told to bring the advance in again, not how much is missing.
             return std::pair{&receipts, receipt(slip(100), 100, 100, 90)};
         },
         [&] { erased(advances, held); }, "預收款已被其他使用者刪除或變更,請重新代入",
         "沖帳總計不等於沖帳明細,是否存檔"},
        {"a lending return whose lending slip is deleted",
         [&] {
             held = lent();
             // Brings back 8 of the 10 lent, which would be accepted if the slip were still there.
             return std::pair{&lendingReturn, returnOf(held, 8)};
         },
         [&] { erased(lending, held); }, "借貨單 %1 不在檔內,無法還貨"},
        {"a sales return of a slip that is deleted",
         [&] {
             held = slip(100);
             return std::pair{&salesReturn, draft(salesReturn, 1, {{outback::ctmno, "C1"}, {outback::otradeno, held}})};
         },
         [&] { erased(sale, held); }, "銷貨單 %1 不在檔內,無法退貨"},
        {"a purchase return of a receiving slip that is deleted",
         [&] {
             // One unit is received and the same one unit is returned, so the quantity fits and
             // the deleted receiving slip remains as the reason.
             held = numberOf(receiving, enter(receiving, 1, {{inp::supno, "S1"}}));
             return std::pair{&purchaseReturn,
                              draft(purchaseReturn, 1, {{inpback::supno, "S1"}, {inpback::otradeno, held}})};
         },
         [&] { erased(receiving, held); }, "進貨單 %1 不在檔內,無法退貨"},
        {"a lending return whose line is cut below what it returns",
         [&] {
             held = lent();
             return std::pair{&lendingReturn, returnOf(held, 8)};
         },
         [&] { changed(lending, held, [](Document& lent) { lent.lines[0].set(britem::tradeqty, 5); }); },
         "借貨單 %1 貨品代號:G 未還數量為5,本次還貨8超過未還數量"},
        {"a counter return of a placement that is deleted",
         [&] {
             held = numberOf(placement, enter(placement, 10, {{cabinet::ctmno, "C1"}}));
             // Another placement keeps the goods at the counter once this one goes.
             enter(placement, 10, {{cabinet::ctmno, "C1"}});
             // Takes back 4, which the second placement's 10 would cover; the refusal therefore
             // has to come from the placement that the draft names.
             return std::pair{&counterReturn, draft(counterReturn, 4, {{upob::ctmno, "C1"}, {upob::cabino, held}})};
         },
         [&] { erased(placement, held); }, "寄售上櫃單 %1 不在檔內,無法退回"},
        {"a counter return of a placement that goes to another customer",
         [&] {
             held = numberOf(placement, enter(placement, 10, {{cabinet::ctmno, "C1"}}));
             // As above, C1's counter keeps 10 G when the first placement goes to C2, so the
             // refusal is about the customer and not about missing goods.
             enter(placement, 10, {{cabinet::ctmno, "C1"}});
             return std::pair{&counterReturn, draft(counterReturn, 4, {{upob::ctmno, "C1"}, {upob::cabino, held}})};
         },
         [&] { changed(placement, held, [](Document& placed) { placed.header.set(cabinet::ctmno, "C2"); }); },
         "寄售上櫃單 %1 的客戶為 C2,本單為 C1"},
    };
    expectEachRefused(races, held);
}

/// The other workstation changes what the holder names so that the holder no longer fits it: another partner, other
/// goods, or another lot. Nothing holds the named document yet, so the change itself is free.
TEST_F(Races, AHolderSavedAfterWhatItNamesChangedOutOfFitIsRefusedAndStoresNothing) {
    // Filled by each bringIn and read by the matching change, as in the test above.
    QString held;
    const auto header = [](const ColumnDef& column, const Value& value) {
        // Column and value are captured by copy, because the function is kept in a table and runs
        // long after this call has returned. Setting by column name lets one helper serve headers
        // of different tables.
        return [column, value](Document& document) { document.header.setValue(column.name, value); };
    };
    const auto firstLine = [](const ColumnDef& column, const Value& value) {
        // Needs a document with at least one line, which the documents entered here have.
        return [column, value](Document& document) { document.lines.at(0).setValue(column.name, value); };
    };
    // The races point to these kinds, so they are declared ahead of the tables and live until the
    // test ends. Two of them hide fixture members of the same name and the same kind.
    const DocumentKind issue = kinds::materialIssue(), salesReturn = kinds::salesReturn(),
                       purchaseReturn = kinds::purchaseReturn(), payments = advanceKind(payables());
    // One way of bringing in, with several changes to try against it. bringIn runs anew for each
    // change, so every race has its own freshly stored document.
    struct Holder {
        const char* what;
        /// Stores what the holder names, and gives the holder as it was brought in.
        std::function<std::pair<const DocumentKind*, Document>()> bringIn;
        // The kind of the document that is named, not of the holder: it is what the other
        // workstation loads and saves again.
        const DocumentKind* named;
        /// Each change, and what the save then says does not fit, with %1 for the number.
        std::vector<std::tuple<const char*, std::function<void(Document&)>, QString>> changes;
    };
    // Runs once for each of the three changes below, so the lot rows are added only while none is
    // there: two goods, two warehouses and two lots make eight rows.
    const auto lentReturn = [&] {
        // The lots that the lending slip may move, however the other workstation changes it.
        if (!store.any(from(bgoods::table).where(bgoods::lotno == "L1")))
            for (const char* goods : {"G", "H"})
                for (const char* warehouse : {"A", "B"})
                    for (const char* lot : {"L1", "L2"})
                        add(bgoods::table, {{bgoods::goodno, goods}, {bgoods::stno, warehouse}, {bgoods::lotno, lot}});
        held = numberOf(lending, enter(lending, 10, {{borrow::ctmno, "C1"}, {britem::lotno, "L1"}}));
        Document back = returnOf(held, 8);
        // The draft has to agree with the slip in lot as in everything else; otherwise the races
        // about customer and goods could be refused because of the lot.
        back.lines[0].set(retitem::lotno, "L1");
        return std::pair{&lendingReturn, back};
    };
    const std::vector<Holder> holders{
        {"a lending return",
         lentReturn,
         &lending,
         {{"another customer", header(borrow::ctmno, "C2"), "借貨單 %1 的客戶為 C2,本單為 C1"},
          {"other goods", firstLine(britem::goodno, "H"), "借貨單 %1 第1項的貨品為 H,本單為 G"},
          {"another lot", firstLine(britem::lotno, "L2"), "借貨單 %1 第1項的批號為 L2,本單為 L1"}}},
        {"a sales slip shipping an order",
         [&] {
             // The order has a single line, so turning its goods into H leaves no line of G for
             // the slip to ship.
             held = order();
             return std::pair{&sale,
                              draft(sale, 4, {{outp::ctmno, "C1"}, {opitem::salcno, held}, {opitem::shipdate, day}})};
         },
         &customerOrder,
         {{"another customer", header(salc::ctmno, "C2"), "訂單 %1 的客戶為 C2,本單為 C1"},
          {"other goods", firstLine(sitem::goodno, "H"), "訂單 %1 無貨品 G 的明細"}}},
        {"a receiving slip receiving a purchase order",
         [&] {
             held = purchaseOrder();
             return std::pair{&receiving,
                              draft(receiving, 4, {{inp::supno, "S1"}, {ipitem::pono, held}, {ipitem::shipdate, day}})};
         },
         &supplierOrder,
         {{"another supplier", header(po::supno, "S2"), "採購單 %1 的廠商為 S2,本單為 S1"},
          {"other goods", firstLine(pitem::goodno, "H"), "採購單 %1 無貨品 G 的明細"}}},
        {"a material issue for a purchase-order line",
         [&] {
             // The issue's draft names the purchase order but no supplier, so goods are the one
             // thing tried here.
             held = purchaseOrder();
             return std::pair{&issue, draft(issue, 4, {{smpitemp::pono, held}, {smpitemp::shipdate, day}})};
         },
         &supplierOrder,
         {{"other goods", firstLine(pitem::goodno, "H"), "採購單 %1 無貨品 G 的明細"}}},
        {"an advance received against an order",
         [&] {
             held = order();
             // An advance has no goods lines in this draft, which leaves the partner as what can
             // stop fitting.
             return std::pair{&advances, advanceAgainst(receivables(), "C1", held)};
         },
         &customerOrder,
         {{"another customer", header(salc::ctmno, "C2"), "訂單 %1 的客戶為 C2,本單為 C1"}}},
        {"an advance paid against a purchase order",
         [&] {
             held = purchaseOrder();
             // The mirror of the entry above on the suppliers' side, from the payables ledger.
             return std::pair{&payments, advanceAgainst(payables(), "S1", held)};
         },
         &supplierOrder,
         {{"another supplier", header(po::supno, "S2"), "採購單 %1 的廠商為 S2,本單為 S1"}}},
        {"a sales return of a slip",
         [&] {
             // Five sold and two returned: the quantity fits before and after the change, so the
             // customer alone decides.
             held = numberOf(sale, enter(sale, 5, {{outp::ctmno, "C1"}}));
             return std::pair{&salesReturn, draft(salesReturn, 2, {{outback::ctmno, "C1"}, {outback::otradeno, held}})};
         },
         &sale,
         {{"another customer", header(outp::ctmno, "C2"), "銷貨單 %1 的客戶為 C2,本單為 C1"}}},
        {"a purchase return of a receiving slip",
         [&] {
             held = numberOf(receiving, enter(receiving, 5, {{inp::supno, "S1"}}));
             return std::pair{&purchaseReturn,
                              draft(purchaseReturn, 2, {{inpback::supno, "S1"}, {inpback::otradeno, held}})};
         },
         &receiving,
         {{"another supplier", header(inp::supno, "S2"), "進貨單 %1 的廠商為 S2,本單為 S1"}}},
    };
    std::vector<Race> races;
    // Eight holders unfold into twelve races. The kind and the change are copied into each lambda
    // because the loop's variables are gone when it runs, while `held` stays a reference because
    // its number is not known until bringIn has run.
    for (const Holder& holder : holders)
        for (const auto& [what, change, refusal] : holder.changes)
            races.push_back({.what = std::string(holder.what) + ", " + what,
                             .bringIn = holder.bringIn,
                             .meanwhile = [&, named = holder.named, change] { changed(*named, held, change); },
                             .refusal = refusal});
    expectEachRefused(races, held);
}

/// A holder that named the document when it was stored is held to it as much: what it adds of it must fit it as it is
/// at the save, and an edit that still fits is saved.
TEST_F(Races, AStoredHolderEditedAfterWhatItNamesChangedOutOfFitIsRefusedAndOneThatStillFitsIsNot) {
    QString held;
    const std::vector<Race> races{
        {"a sales slip that adds the order's other line, whose goods change",
         [&] {
             Document two = draft(customerOrder, 10, {{salc::ctmno, "C1"}, {sitem::shipdate, day}});
             // The draft is not stored yet, so the copied line needs no id cleared; compare
             // newLine(), which copies lines that are stored.
             two.lines.push_back(Row(two.lines[0]).set(sitem::goodno, "H"));
             held = numberOf(customerOrder, save(session, customerOrder, two));
             // The slip's first line is 4 G of the order, which stays in fit throughout; the
             // trouble comes with the line added later.
             Document slip = enter(sale, 4, {{outp::ctmno, "C1"}, {opitem::salcno, held}, {opitem::shipdate, day}});
             slip.header.set(outp::remark, "改");
             // This is the half that must pass: a changed remark alone is saved. The slip is
             // replaced by what the save returns, so that the next edit starts from the stored
             // state and not from an outdated copy.
             EXPECT_EQ(refusalOf([&] { slip = save(session, sale, slip); }), "not refused");
             slip.lines.push_back(newLine(slip.lines[0]).set(opitem::goodno, "H"));
             return std::pair{&sale, slip};
         },
         [&] { changed(customerOrder, held, [](Document& order) { order.lines.at(1).set(sitem::goodno, "G"); }); },
         "訂單 %1 無貨品 H 的明細"},
        {"a lending return that adds the slip's other line, whose goods change",
         [&] {
             Document two = draft(lending, 10, {{borrow::ctmno, "C1"}});
             two.lines.push_back(Row(two.lines[0]).set(britem::goodno, "H"));
             held = numberOf(lending, save(session, lending, two));
             // Three of the first line's 10 come back, so later edits have a stored return that
             // already names the lending slip.
             Document back = save(session, lendingReturn, returnOf(held, 3));
             back.header.set(retbor::rem, "改");
             EXPECT_EQ(refusalOf([&] { back = save(session, lendingReturn, back); }), "not refused");
             back.lines.push_back(newLine(back.lines[0]).set(retitem::goodno, "H").set(retitem::bpkno, 2));
             return std::pair{&lendingReturn, back};
         },
         [&] { changed(lending, held, [](Document& lent) { lent.lines.at(1).set(britem::goodno, "G"); }); },
         "借貨單 %1 第2項的貨品為 G,本單為 H"},
    };
    expectEachRefused(races, held);
}

// The second workstation returns the same lending line after the first one's save has looked at it, before it writes:
// what the first takes back is weighed again inside its own transaction.
TEST_F(Races, AReturnOfLentGoodsCountsWhatAnotherWorkstationReturnedOfTheLineMeanwhile) {
    const QString held = lent();
    // A copy, so that the extra step belongs to this one save. The other workstation saves with
    // the plain kind; with this one its save would run the step again and go on calling itself.
    DocumentKind returning = lendingReturn;
    QStringList before;
    // The old checks are copied into the lambda before the assignment replaces them, so calling
    // them does not lead back here.
    returning.checks = [&, checks = returning.checks](Session& own, const Document& draft, const Document* stored) {
        // They see 10 lent and nothing returned, so the 8 pass. Then the other workstation takes
        // back 5, and the transaction finds 5 outstanding against 8.
        checks(own, draft, stored);
        save(workstation, lendingReturn, returnOf(held, 5));
        // Taken here so that the other workstation's return counts as expected and the refused one
        // would show.
        before = everything();
    };
    EXPECT_EQ(refusalOf([&] { save(session, returning, returnOf(held, 8)); }),
              "借貨單 " + held + " 貨品代號:G 未還數量為5,本次還貨8超過未還數量");
    EXPECT_EQ(everything(), before);
    // The 5 of the other workstation stand, with nothing of the 8 added.
    EXPECT_EQ(stored(britem::retqty), 5);
}

// A receipt or a payment may pay a slip of 105 past what it owes once the clerk, told what it owes, agrees. Two
// workstations paying 63 each: the second is measured inside its own transaction against what the first left.
TEST_F(Races, APaymentPastWhatTheSlipOwesIsAskedAndOnePastWhatAnotherWorkstationLeftIsRefused) {
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        SCOPED_TRACE(ledger->writeOffName.toStdString());
        const bool customers = ledger == &receivables();
        // Either way a slip of one unit at 105, so the same figures hold for both ledgers.
        const QString held =
            customers ? slip(105)
                      : numberOf(receiving, enter(receiving, 1, {{inp::supno, "S1"}, {ipitem::saleprice, 105}}));
        const auto paying = [&](Decimal paid) {
            Document draft{Row(ledger->writeOffs)};
            draft.header.setValue(ledger->partner.name, customers ? "C1" : "S1");
            // The customers' column objects are used for both ledgers, which relies on the tables
            // of payments sharing those names. One line paying the full sum keeps the totals
            // equal, so the question about differing totals stays away.
            draft.header.set(cashin::datadate, day).set(cashin::totpay, paid).set(cashin::cashpay, paid);
            draft.lines = {Row(ledger->slipLines)};
            draft.lines[0].set(cashtra::tradeno, held).set(cashtra::tpay, paid);
            return draft;
        };
        const auto paid = [&](const Column<Decimal>& figure) {
            // The ledger turns the sales slip's column into the matching one of its own slips, so
            // the figure is read from sales or from receiving slips as needed.
            return store.value(ledger->of(ledger->slips, figure),
                               from(ledger->slips).where(ledger->of(ledger->slips, outp::tradeno) == held));
        };
        const QString slip = (customers ? "銷貨單 " : "進貨單 ") + held;
        const DocumentKind pays = writeOffKind(*ledger);

        // 126 against 105 is 21 too much. The clerk says no, so the save is given up and nothing
        // is paid on the slip.
        prompter.expect(slip + " 未沖金額為105,本單沖帳126,超過未沖金額21,是否存檔", Answer::no);
        EXPECT_EQ(refusalOf([&] { save(session, pays, paying(126)); }), "放棄存檔,請修改沖帳資料!");
        EXPECT_EQ(paid(outp::moneypay), 0);

        // Wrapped as in the lending test: the checks see 105 owed and let 63 through without a
        // question, then the other workstation pays its own 63.
        DocumentKind racing = pays;
        racing.checks = [&, checks = pays.checks](Session& own, const Document& draft, const Document* stored) {
            checks(own, draft, stored);
            save(workstation, pays, paying(63));
        };
        // 105 less 63 leaves 42, so this 63 no longer fits. Within the transaction the clerk is
        // not asked but refused, although the same excess may be agreed to when the checks find it
        // first.
        EXPECT_EQ(refusalOf([&] { save(session, racing, paying(63)); }),
                  slip + " 已被其他使用者沖帳,未沖金額為42,本單沖帳63,請重新代入");
        // The other workstation's payment stays and the refused one leaves no trace in the figure.
        EXPECT_EQ(paid(outp::moneypay), 63);

        // Saved again, the clerk hears what the first left, and may pay past it.
        prompter.expect(slip + " 未沖金額為42,本單沖帳63,超過未沖金額21,是否存檔", Answer::yes);
        save(session, pays, paying(63));
        // 63 and 63 make 126 paid on 105, so what is owed goes below zero, to -21.
        EXPECT_EQ(paid(outp::moneypay), 126);
        EXPECT_EQ(paid(outp::unpay), -21);
    }
}

// Turns the roles round: here the first workstation deletes, and the other one stores a holder
// while the delete's question is open. `make` gives the number that is passed to `holds`; an entry
// whose holder does not name the document by number may ignore it.
struct HeldMeanwhile {
    const char* what;
    const DocumentKind* kind;
    /// Makes the document, and what the other workstation saves while the delete's question is read.
    std::function<QString()> make;
    std::function<void(const QString&)> holds;
    // Just the opening words, since the holder's number follows them and is not known when the
    // table is written. The test checks the common ending as well.
    QString refusal;
};

TEST_F(Races, ADeleteIsRefusedWhenAnotherWorkstationHoldsTheDocumentWhileItsQuestionIsRead) {
    const std::vector<HeldMeanwhile> deletes{
        {"a slip that a receipt settles", &sale, [&] { return slip(100); },
         [&](const QString& slip) { save(workstation, receipts, receipt(slip, 100, 0, 100)); }, "此單據已由收款單 E"},
        {"an order that a slip ships", &customerOrder, [&] { return order(); },
         [&](const QString& order) {
             save(workstation, sale,
                  draft(sale, 4, {{outp::ctmno, "C1"}, {opitem::salcno, order}, {opitem::shipdate, day}}));
         },
         "此訂單已由銷貨單 "},
        {"an advance that a receipt spends", &advances, [&] { return advance(100); },
         [&](const QString&) { save(workstation, receipts, receipt(slip(100), 100, 100, 100)); },
         "此預收款已由收款單 E"},
    };
    for (const HeldMeanwhile& held : deletes) {
        SCOPED_TRACE(held.what);
        const QString number = held.make();
        QStringList before;
        prompter.meanwhile("確定刪除本筆資料", [&] {
            held.holds(number);
            // Includes the holder that has just been saved, so the refused delete must leave both
            // documents as they are.
            before = everything();
        });
        // The clerk confirms after the holder is stored, so a look at the holders taken before the
        // question would not be enough.
        prompter.expect("確定刪除本筆資料", Answer::yes);
        const QString refusal = refusalOf([&] { erase(session, *held.kind, number); });
        EXPECT_TRUE(refusal.startsWith(held.refusal) && refusal.endsWith("無法刪除")) << refusal.toStdString();
        EXPECT_EQ(everything(), before);
    }
}

} // namespace
} // namespace qnvex::trade
