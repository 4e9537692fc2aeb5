// The model of whole relations finds each fault that a broken hold would leave in the store.

#include "schema/tables/bgoods.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/iitem.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/relations_model.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gtest/gtest-spi.h>

namespace qnvex::trade {
namespace {

// Checks the checker: rows are written directly into a new firm's store, without the rules of a
// document's save, and the model must report the broken relation in the expected words. The
// helpers lay down small sets of sound rows to which a case adds its fault. What the store can no
// longer show afterwards, such as an invoice once issued or a cheque once cashed, is told to the
// model first. The closing tests store sound rows that look doubtful and require silence.
struct Fault {
    const char* what;
    /// Leaves it in the store, telling the model what it must know.
    std::function<void(TestFirm&, RelationsModel&)> make;
    // A part of the expected message. The gtest macro that compares it accepts exactly one
    // failure, so a case has to break one relation and keep all the others whole.
    const char* found;
};

/// Slip S1 of C1 with the triplicate invoice KT00000001 of 100.
Row invoicedSlip(TestFirm& firm) {
    // Number, customer, slip, tax type and amount are what the allowance cases are measured
    // against, so changing a value here changes the texts they expect.
    return firm.add(outp::table, {{outp::tradeno, "S1"},
                                  {outp::ctmno, "C1"},
                                  {outp::recpno, "KT00000001"},
                                  {outp::taxmark, 1},
                                  {outp::amount, 100}});
}

/// Another allowance of C1, numbered on from A1, with one line against the invoice.
void allowance(TestFirm& firm, const QString& invoice, const QString& slip, int taxmark, Decimal amount) {
    // Counted before the new row goes in: an empty table gives A1 and the next call gives A2.
    const QString number = QString("A%1").arg(firm.store.count(from(obrecp::table)) + 1);
    firm.add(obrecp::table, {{obrecp::billno, number}, {obrecp::ctmno, "C1"}});
    firm.add(obritem::table, {{obritem::billno, number},
                              {obritem::recpno, invoice},
                              {obritem::tradeno, slip},
                              {obritem::taxmark, taxmark},
                              {obritem::amount, amount}});
}

/// Receiving slip I1 bringing in so many units of goods G, which are on file, into warehouse A.
void received(TestFirm& firm, int units, const QString& lot = {}) {
    // With the goods on file, a case about serial numbers or lots does not also fail for unknown
    // goods. The slip's number is fixed, so a case calls this once.
    firm.add(goods::table, {{goods::goodno, "G"}});
    firm.add(inp::table, {{inp::tradeno, "I1"}, {inp::stno, "A"}});
    firm.add(ipitem::table,
             {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G"}, {ipitem::lotno, lot}, {ipitem::tradeqty, units}});
}

/// A sales slip, from warehouse A, of one unit of G.
void sold(TestFirm& firm, const QString& number, const QString& lot = {}) {
    // The warehouse stands on the header and the lot on the line; both are needed to say from
    // which lot the unit went.
    firm.add(outp::table, {{outp::tradeno, number}, {outp::stno, "A"}});
    firm.add(opitem::table,
             {{opitem::tradeno, number}, {opitem::goodno, "G"}, {opitem::lotno, lot}, {opitem::tradeqty, 1}});
}

/// A placement of one unit of G from warehouse A at C1's counter.
void placed(TestFirm& firm, const QString& lot) {
    // The number is fixed, so a case can have one placement. It is always a single unit, against
    // which takenBack() can bring back more.
    firm.add(cabinet::table, {{cabinet::cabino, "P1"}, {cabinet::ctmno, "C1"}, {cabinet::stno, "A"}});
    firm.add(cabitem::table,
             {{cabitem::cabino, "P1"}, {cabitem::goodno, "G"}, {cabitem::lotno, lot}, {cabitem::tradeqty, 1}});
}

/// So many units of G taken back from C1's counter into warehouse A.
void takenBack(TestFirm& firm, int units, const QString& lot) {
    firm.add(upob::table, {{upob::upno, "U1"}, {upob::ctmno, "C1"}, {upob::stno, "A"}});
    firm.add(upitem::table,
             {{upitem::upno, "U1"}, {upitem::goodno, "G"}, {upitem::lotno, lot}, {upitem::tradeqty, units}});
}

/// The serial number's record, naming the slip of its last movement, and its movements, each a kind and a slip.
void serial(TestFirm& firm, const QString& number, const QString& goods,
            const std::vector<std::pair<QString, QString>>& movements) {
    // The record is built up while the movements are written, so after the loop it shows the state
    // that the last of them left.
    Row record(pdsn::table);
    record.set(pdsn::sno, number).set(pdsn::goodno, goods);
    for (const auto& [kind, slip] : movements) {
        // A receipt starts the unit afresh and clears the outgoing side. Any other kind, a sales
        // return included, overwrites the outgoing side alone: after 進貨 I1, 銷貨 S1 and 銷退 R1 the
        // record names I1 and R1.
        if (kind == "進貨")
            record.set(pdsn::itradeno, slip).set(pdsn::intype, kind).set(pdsn::otradeno, "").set(pdsn::outype, "");
        else
            record.set(pdsn::otradeno, slip).set(pdsn::outype, kind);
        firm.add(pdsnio::table,
                 {{pdsnio::sno, number}, {pdsnio::iotype, kind}, {pdsnio::tradeno, slip}, {pdsnio::goodno, goods}});
    }
    // Stored even when there are no movements, which gives a record that names its goods and no
    // slips.
    transacted(firm.store, [&] { firm.store.insert(pdsn::table, record); });
}

TEST(RelationsModel, FindsEachFaultThatABrokenHoldLeaves) {
    // Each entry stores as little as its fault needs. When adding one, supply the rows that the
    // neighbouring relations look for, or a second failure will spoil the match.
    const std::vector<Fault> faults{
        {"a slip line shipping an order that is gone",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::salcno, "O9"}});
         },
         "opitem.salcno names O9, which is gone"},
        {"a placement that a distribution made naming a line of it that is gone",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(zb_dsorder::table, {{zb_dsorder::tradeno, "D1"}});
             firm.add(cabinet::table, {{cabinet::cabino, "P1"}, {cabinet::dsno, "D1"}});
             firm.add(cabitem::table, {{cabitem::cabino, "P1"}, {cabitem::goodno, "G"}, {cabitem::dpkno, 3}});
         },
         "placement P1 names distribution line D1/3, which is gone"},
        {"a return that a distribution made moving other goods than its line",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(zb_dsorder::table, {{zb_dsorder::tradeno, "D1"}});
             firm.add(zb_dsitem::table, {{zb_dsitem::tradeno, "D1"}, {zb_dsitem::pkno, 1}, {zb_dsitem::goodno, "G"}});
             firm.add(upob::table, {{upob::upno, "U1"}, {upob::dsno, "D1"}});
             firm.add(upitem::table,
                      {{upitem::upno, "U1"}, {upitem::dsno, "D1"}, {upitem::dpkno, 1}, {upitem::goodno, "H"}});
         },
         "return U1 moves H for distribution line D1/1"},
        {"a return naming a slip that is gone",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::otradeno, "S9"}});
         },
         "outback.otradeno names S9, which is gone"},
        {"a return naming a lending line that is gone",
         [](TestFirm& firm, RelationsModel&) {
             // The lending slip has a header but no lines, so the return's header finds what it
             // names and its line does not.
             firm.add(borrow::table, {{borrow::tradeno, "L1"}});
             firm.add(retbor::table, {{retbor::tradeno, "U1"}, {retbor::otradeno, "L1"}});
             firm.add(retitem::table, {{retitem::tradeno, "U1"}, {retitem::bpkno, 2}, {retitem::returqty, 1}});
         },
         "names lending line L1/2, which is gone"},
        {"a lending line with more back than it lent",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(borrow::table, {{borrow::tradeno, "L1"}});
             // The 7 shown as returned agree with the return of 7 below, so the two figures match
             // each other and the fault is the excess over the 3 lent.
             firm.add(britem::table,
                      {{britem::tradeno, "L1"}, {britem::pkno, 1}, {britem::tradeqty, 3}, {britem::retqty, 7}});
             firm.add(retbor::table, {{retbor::tradeno, "U1"}, {retbor::otradeno, "L1"}});
             firm.add(retitem::table, {{retitem::tradeno, "U1"}, {retitem::bpkno, 1}, {retitem::returqty, 7}});
         },
         "lending line L1/1 has 7 back of 3 lent"},
        {"sales returns taking back more than their slip sold",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(outp::table, {{outp::tradeno, "S1"}});
             firm.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::goodno, "G"}, {opitem::tradeqty, 3}});
             // Each return of 2 would fit the 3 sold; only their sum of 4 is too much, so the
             // model has to add up over all returns of a slip.
             for (const char* number : {"R1", "R2"}) {
                 firm.add(outback::table, {{outback::tradeno, number}, {outback::otradeno, "S1"}});
                 firm.add(obitem::table, {{obitem::tradeno, number}, {obitem::goodno, "G"}, {obitem::tradeqty, 2}});
             }
         },
         "outback of S1 take back 4 G of 3 that went out"},
        {"a purchase return of goods that its receiving slip did not bring",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(inp::table, {{inp::tradeno, "I1"}});
             firm.add(ipitem::table, {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G"}, {ipitem::tradeqty, 3}});
             firm.add(inpback::table, {{inpback::tradeno, "B1"}, {inpback::otradeno, "I1"}});
             // The slip brought G and no H, so the return of 1 H is measured against 0.
             firm.add(ibitem::table, {{ibitem::tradeno, "B1"}, {ibitem::goodno, "H"}, {ibitem::tradeqty, 1}});
         },
         "inpback of I1 take back 1 H of 0 that went out"},
        {"an order line showing more shipped than its slips moved",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(salc::table, {{salc::salcno, "O1"}});
             // No slip ships the order, so the 4 shown have nothing behind them.
             firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G"}, {sitem::shipqty, 4}});
         },
         "shows shipqty 4, its lines moved 0"},
        {"a lending line showing more returned than its returns brought",
         [](TestFirm& firm, RelationsModel&) {
             // 3 of 5 is a possible figure in itself; it is wrong because no return brought
             // anything.
             firm.add(britem::table,
                      {{britem::tradeno, "L1"}, {britem::pkno, 1}, {britem::tradeqty, 5}, {britem::retqty, 3}});
         },
         "lending line L1/1"},
        {"a balance of advances below zero after a write-off spent from it",
         [](TestFirm& firm, RelationsModel&) {
             // The write-off spent 80 from advances, and the balance below stands at -80 for the
             // same customer and currency, which links the two.
             firm.add(cashin::table,
                      {{cashin::cashino, "E1"}, {cashin::ctmno, "C1"}, {cashin::curtype, "NTD"}, {cashin::prepay, 80}});
             firm.add(cprepay::table, {{cprepay::ctmno, "C1"}, {cprepay::curtype, "NTD"}, {cprepay::prepay, -80}});
         },
         "from which write-offs spent"},
        {"an invoiced slip gone to another customer",
         [](TestFirm& firm, RelationsModel& model) {
             firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::ctmno, "C1"}, {outp::recpno, "KT00000001"}});
             // Has to come before the update: once the slip says C2, the store no longer shows to
             // whom the invoice was issued.
             model.invoiced(firm.store, "S1");
             transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::ctmno, "C2"}}, {}); });
         },
         "invoice KT00000001"},
        {"a slip line shipping goods of which its order has no line",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(salc::table, {{salc::salcno, "O1"}, {salc::ctmno, "C1"}});
             firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G"}});
             // The line carries the order's own customer, so the partner fits and the goods alone
             // do not.
             firm.add(opitem::table,
                      {{opitem::tradeno, "S1"}, {opitem::ctmno, "C1"}, {opitem::salcno, "O1"}, {opitem::goodno, "H"}});
         },
         "opitem naming O1 moves H, of which it has no line"},
        {"a receiving slip of another supplier than its purchase order",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(po::table, {{po::pono, "P1"}, {po::supno, "S1"}});
             firm.add(pitem::table, {{pitem::pono, "P1"}, {pitem::goodno, "G"}});
             // The goods agree with the purchase order's line; the supplier, S2 against S1, does
             // not.
             firm.add(ipitem::table,
                      {{ipitem::tradeno, "I1"}, {ipitem::supno, "S2"}, {ipitem::pono, "P1"}, {ipitem::goodno, "G"}});
         },
         "ipitem naming P1 has supno S2, which has S1"},
        {"an advance of another customer than its order",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(salc::table, {{salc::salcno, "O1"}, {salc::ctmno, "C1"}});
             // Two header rows are enough, since an advance is compared with its order by
             // customer.
             firm.add(preout::table, {{preout::cashino, "A1"}, {preout::ctmno, "C2"}, {preout::salcno, "O1"}});
         },
         "preout naming O1 has ctmno C2, which has C1"},
        {"a return of lent goods from another customer",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(borrow::table, {{borrow::tradeno, "L1"}, {borrow::ctmno, "C1"}});
             // Neither slip has lines, so the comparison of lines finds nothing to add to the
             // failure.
             firm.add(retbor::table, {{retbor::tradeno, "U1"}, {retbor::otradeno, "L1"}, {retbor::ctmno, "C2"}});
         },
         "retbor naming L1 has ctmno C2, which has C1"},
        {"a returned line of other goods than its lending line",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(borrow::table, {{borrow::tradeno, "L1"}});
             firm.add(britem::table, {{britem::tradeno, "L1"}, {britem::pkno, 1}, {britem::goodno, "G"}});
             firm.add(retbor::table, {{retbor::tradeno, "U1"}, {retbor::otradeno, "L1"}});
             firm.add(retitem::table, {{retitem::tradeno, "U1"}, {retitem::bpkno, 1}, {retitem::goodno, "H"}});
         },
         "return U1 brings back goodno H of lending line L1/1, which has G"},
        {"a cashed cheque gone from the register",
         [](TestFirm& firm, RelationsModel& model) {
             const Row cheque =
                 firm.add(checkin::table, {{checkin::checkno, "K1"}, {checkin::cashino, "E1"}, {checkin::amount, 50}});
             // The model is given the row as it was cashed, because after the removal there is
             // nothing left to compare. An empty condition removes every row, which here is this
             // one cheque.
             model.cashed(firm.store, checkin::table, cheque);
             transacted(firm.store, [&] { firm.store.remove(checkin::table, Condition()); });
         },
         "the cashed cheque K1 E1 50 has left checkin"},
        {"an allowance against an invoice never issued",
         [](TestFirm& firm, RelationsModel&) { allowance(firm, "KT00000009", "S1", 1, 10); },
         "allowance A1 against invoice KT00000009, which was never issued"},
        {"an allowance against a voided invoice",
         [](TestFirm& firm, RelationsModel&) {
             invoicedSlip(firm);
             // The invoice is issued, then voided, and the allowance comes last, so it stands
             // against an invoice that exists but no longer counts.
             transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::outmark, 1}}, {}); });
             allowance(firm, "KT00000001", "S1", 1, 10);
         },
         "against invoice KT00000001, which was voided"},
        {"an allowance against an invoice of another slip and tax type",
         [](TestFirm& firm, RelationsModel&) {
             invoicedSlip(firm);
             // Slip and tax type are both wrong, yet they make one failure, whose text quotes what
             // the invoice was really issued for.
             allowance(firm, "KT00000001", "S2", 2, 10);
         },
         "which was issued to C1 on S1 at tax type 1"},
        {"a cost sheet over receiving lines that are gone",
         [](TestFirm& firm, RelationsModel&) {
             firm.add(
                 ipitem::table,
                 {{ipitem::tradeno, "I1"}, {ipitem::sgateno, "BL1"}, {ipitem::goodno, "G"}, {ipitem::tradeqty, 5}});
             // The sheet is matched to receiving lines by sgateno and goods. Here 5 came in under
             // BL1 and the sheet spreads over 11.
             firm.add(incosti::table, {{incosti::sgateno, "BL1"}, {incosti::goodno, "G"}, {incosti::tradeqty, 11}});
         },
         "cost sheet BL1 spreads over 11 of G, of which 5 came in"},
        {"a cost sheet whose receiving slip was deleted",
         [](TestFirm& firm, RelationsModel&) {
             // The same relation with no receiving line at all: the sum of what came in is then 0
             // and not an error.
             firm.add(incosti::table, {{incosti::sgateno, "BL1"}, {incosti::goodno, "G"}, {incosti::tradeqty, 5}});
         },
         "cost sheet BL1 spreads over 5 of G, of which 0 came in"},
        {"a serial number sold twice while no return stands between",
         [](TestFirm& firm, RelationsModel&) {
             // Two units are received and each slip sells one, so the number of units is right on
             // every slip. What is wrong is that the same serial number left twice with no return
             // in between.
             received(firm, 2);
             sold(firm, "S1");
             sold(firm, "S2");
             serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S1"}, {"銷貨", "S2"}});
         },
         "serial A-1 銷貨 on S2, sold on S1"},
        {"a serial number taken back by a return of another sale",
         [](TestFirm& firm, RelationsModel&) {
             received(firm, 2);
             sold(firm, "S1");
             sold(firm, "S2");
             // The return belongs to S2, while the movements of this serial number say it was sold
             // on S1. Both slips exist and the quantity fits, so the mismatch is the single fault.
             firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::otradeno, "S2"}});
             firm.add(obitem::table, {{obitem::tradeno, "R1"}, {obitem::goodno, "G"}, {obitem::tradeqty, 1}});
             serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S1"}, {"銷退", "R1"}});
         },
         "serial A-1 銷退 on R1, sold on S1"},
        {"a serial number naming a slip that is gone",
         [](TestFirm& firm, RelationsModel&) {
             received(firm, 1);
             // The receipt is sound and the sale names S9, for which no slip is stored here.
             serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S9"}});
         },
         "serial A-1 names 銷貨 S9, which is not on file"},
        {"a serial number of goods that are not on file",
         [](TestFirm& firm, RelationsModel&) {
             received(firm, 1);
             // No movements are given, so no slip can be at fault and the goods H are what the
             // model must miss.
             serial(firm, "A-1", "H", {});
         },
         "serial A-1 names goods H, which are not on file"},
        {"more serial numbers on a slip than it moved units",
         [](TestFirm& firm, RelationsModel&) {
             // One unit came in, but two serial numbers claim to have come on that slip.
             received(firm, 1);
             serial(firm, "A-1", "G", {{"進貨", "I1"}});
             serial(firm, "A-2", "G", {{"進貨", "I1"}});
         },
         "進貨 I1 moved 1 G, which 2 serial numbers name"},
        {"a serial number's record naming another slip than its latest movement",
         [](TestFirm& firm, RelationsModel&) {
             received(firm, 1);
             sold(firm, "S1");
             serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S1"}});
             // The helper writes a record that agrees with its movements, so the fault is made
             // afterwards by blanking the outgoing side. The record then reads I1 with nothing
             // after it, while the movements end in S1.
             transacted(firm.store, [&] {
                 firm.store.update(pdsn::table, {{pdsn::otradeno, ""}, {pdsn::outype, ""}}, {});
             });
         },
         "the record of serial A-1 names I1/, its movements I1/S1"},
        {"a lot holding more than it took in, by what came back from a counter beyond what went out of it",
         [](TestFirm& firm, RelationsModel&) {
             received(firm, 2, "L1");
             // One unit goes out of lot L2, and 4 come back into L1, out of which nothing went.
             // The 6 in stock equal 2 received plus 4 back, so a plain sum finds nothing wrong;
             // what went out of this lot has to be counted as well.
             placed(firm, "L2");
             takenBack(firm, 4, "L1");
             firm.add(bgoods::table,
                      {{bgoods::goodno, "G"}, {bgoods::stno, "A"}, {bgoods::lotno, "L1"}, {bgoods::quantity, 6}});
         },
         "lot L1 of G in A holds 6, of which 2 came in and 4 came back of 0 that went out"},
        {"allowances beyond their invoice",
         [](TestFirm& firm, RelationsModel&) {
             invoicedSlip(firm);
             // 60 and 50 are each below the invoice's 100 and together make 110, so the allowances
             // must be summed by invoice.
             allowance(firm, "KT00000001", "S1", 1, 60);
             allowance(firm, "KT00000001", "S1", 1, 50);
         },
         "invoice KT00000001 of 100 is allowed 110"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // A new firm and a new model for each fault, so that neither rows nor remembered invoices
        // and cheques carry over to the next one.
        TestFirm firm;
        RelationsModel model;
        // The untouched firm must pass first, otherwise the failure below might have been there
        // before the fault was made.
        EXPECT_NO_FATAL_FAILURE(model.expectWhole(firm.session));
        fault.make(firm, model);
        // The same model has to be asked that `make` told about invoices and cheques; a new one
        // would not know of them.
        EXPECT_NONFATAL_FAILURE(model.expectWhole(firm.session), fault.found);
    }
}

/// A row of `table` whose `column` names a document by a number that nothing holds.
struct Dangling {
    const TableDef& table;
    // Kept as text because it serves twice: to find the column in the table and to build the
    // message that the model should give.
    const char* column;
};

TEST(RelationsModel, FindsEveryKindOfRowThatNamesADocumentThatIsGone) {
    const std::vector<Dangling> namings{
        {opitem::table, "salcno"},    {pitem::table, "salcno"},     {ipitem::table, "pono"},
        {smpitemp::table, "pono"},    {reqitem::table, "pono"},     {instock::table, "smopno"},
        {outback::table, "otradeno"}, {inpback::table, "otradeno"}, {retbor::table, "otradeno"},
        {id_recp::table, "tradeno"},  {cashtra::table, "tradeno"},  {cashtrb::table, "tradeno"},
        {preout::table, "salcno"},    {checkin::table, "cashino"},  {cashotra::table, "tradeno"},
        {cashotrb::table, "tradeno"}, {prein::table, "pono"},       {checkout::table, "cashino"},
        {zb_dsitem::table, "upno"},   {upob::table, "dsno"},        {upitem::table, "dsno"},
        {cabinet::table, "dsno"},     {ctmgchk::table, "tradeno"},  {outp::table, "ctmgkno"},
        {iitem::table, "salcno"},     {packing::table, "invono2"}};
    for (const Dangling& naming : namings) {
        const std::string found =
            naming.table.name.toString().toStdString() + "." + naming.column + " names X9, which is gone";
        SCOPED_TRACE(found);
        TestFirm firm;
        // A single row with this one column filled. The lookup is used without a test, so a name
        // in the list that the table lacks would break the run here.
        firm.add(naming.table, {{*naming.table.column(naming.column), "X9"}});
        EXPECT_NONFATAL_FAILURE(RelationsModel().expectWhole(firm.store), found);
    }
}

// Two rows that might look like faults are stored beside one real fault. Since exactly one failure
// is accepted, its appearance also shows that the other two rows went unreported.
TEST(RelationsModel, TakesNeitherAnOrdersLinesForTheOrderNorAnAdvancesChequeForADangling) {
    TestFirm firm;
    firm.add(checkin::table, {{checkin::checkno, "K1"}, {checkin::cashino, "0000"}});
    // The order's line carries the number O1 while no order header does. It must not be reported
    // itself, nor count as the order for the slip line below.
    firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G"}});
    firm.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::salcno, "O1"}});
    EXPECT_NONFATAL_FAILURE(relations::expectNothingDangles(firm.store), "opitem.salcno names O1, which is gone");
    // With the header stored the slip's naming is good, and the cheque and the order line still
    // pass.
    firm.add(salc::table, {{salc::salcno, "O1"}});
    EXPECT_NO_FATAL_FAILURE(relations::expectNothingDangles(firm.store));
}

// A document carried forward to history is on file all the same for what names it.
TEST(RelationsModel, TakesADocumentCarriedForwardAsOnFile) {
    // The sales slip and the production order named here exist in the history tables alone, so a
    // model that looked just at the current tables would report them as gone.
    TestFirm firm;
    firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::otradeno, "S1"}});
    firm.add(inpback::table, {{inpback::tradeno, "B1"}, {inpback::otradeno, "I1"}});
    firm.add(instock::table, {{instock::itradeno, "N1"}, {instock::smopno, "M1"}});
    firm.add(houtp::table, {{houtp::tradeno, "S1"}});
    firm.add(hinp::table, {{hinp::tradeno, "I1"}});
    firm.add(hsmop::table, {{hsmop::smopno, "M1"}});
    // A unit received, sold on a slip carried forward since, and taken back by a return of it.
    received(firm, 1);
    // The history line supplies the 1 G that went out; without it the return would take back 1 of
    // 0.
    firm.add(hopitem::table, {{hopitem::tradeno, "S1"}, {hopitem::goodno, "G"}, {hopitem::tradeqty, 1}});
    firm.add(obitem::table, {{obitem::tradeno, "R1"}, {obitem::goodno, "G"}, {obitem::tradeqty, 1}});
    // The sale in the middle names a slip found in history, and the return R1 names that same
    // slip, so the chain of movements holds.
    serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S1"}, {"銷退", "R1"}});
    EXPECT_NO_FATAL_FAILURE(RelationsModel().expectWhole(firm.session));
}

// A lot may hold what came in and what came back from a counter of what went out, and a unit may be sold again once it
// came back.
TEST(RelationsModel, TakesWhatCameBackOfWhatWentOut) {
    TestFirm firm;
    // Lot L1 by steps: 2 received, 1 placed leaves 1, 1 taken back makes 2, two sales leave 0, and
    // the return R1 brings it to the 1 stored below. All steps name warehouse A and lot L1, since
    // a step in another lot would not count here.
    received(firm, 2, "L1");
    placed(firm, "L1");
    takenBack(firm, 1, "L1");
    sold(firm, "S1", "L1");
    sold(firm, "S2", "L1");
    // Names S1, the slip on which the serial number was first sold, so the return fits the
    // movement before it.
    firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::stno, "A"}, {outback::otradeno, "S1"}});
    firm.add(obitem::table,
             {{obitem::tradeno, "R1"}, {obitem::goodno, "G"}, {obitem::lotno, "L1"}, {obitem::tradeqty, 1}});
    firm.add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}, {bgoods::lotno, "L1"}, {bgoods::quantity, 1}});
    // The second sale is allowed because 銷退 stands between the two. Without that movement this
    // would be the fault of a number sold twice.
    serial(firm, "A-1", "G", {{"進貨", "I1"}, {"銷貨", "S1"}, {"銷退", "R1"}, {"銷貨", "S2"}});
    EXPECT_NO_FATAL_FAILURE(RelationsModel().expectWhole(firm.session));
}

} // namespace
} // namespace qnvex::trade
