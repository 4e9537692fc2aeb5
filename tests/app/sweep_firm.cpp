/*
 * Builds the books that the sweep opens its forms and runs its reports on: the sample firm first,
 * then documents of kinds that need more rows, nearly all dated today, so that criteria around the
 * current day have something to find. The small helpers each add one group of related rows, and
 * fillSweepFirm runs them after the sample data because several look up slips, orders or customers
 * already on file and attach to them. Rows refer to each other by plain numbers such as G00001,
 * C00001 and V00001, so a number changed in one place must be changed wherever it is named, the
 * fixture's required criteria included. Two further functions find a day halfway through the sales
 * and carry balances forward up to a given day.
 */
#include "sweep_firm.h"
#include "support/transacted.h"

#include "app/menu/menu.h"
#include "core/settings/system.h"
#include "sample/sample_firm.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/change.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/chitem.h"
#include "schema/tables/company.h"
#include "schema/tables/costi.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/ecitem.h"
#include "schema/tables/ecost.h"
#include "schema/tables/helpzr.h"
#include "schema/tables/inp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/post.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/psitem.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "trade/invoices/invoices.h"

namespace qnvex::app {
namespace {

/// A bill of materials, a transfer, a material issue and a stock receipt of today.
void addStockDocuments(TestFirm& firm, const Date& today) {
    // The bill, the issue and the receipt below tell one story: one G00001 takes six G00002, six
    // are issued for it, and one G00001 is received.
    firm.add(bom::table, {{bom::prodno, "G00001"}, {bom::stdqty, 1}, {bom::datadate, today}});
    firm.add(bitem::table, {{bitem::prodno, "G00001"}, {bitem::goodno, "G00002"}, {bitem::bomqty, 6}});
    // The header and its line both carry the number, the day and the stores A and B. Change them
    // together, or the line no longer agrees with its slip.
    firm.add(tran::table, {{tran::tradeno, "T90001"}, {tran::tradedate, today}, {tran::stno, "A"}, {tran::istno, "B"}});
    firm.add(tritem::table, {{tritem::tradeno, "T90001"},
                             {tritem::tradedate, today},
                             {tritem::goodno, "G00001"},
                             {tritem::stno, "A"},
                             {tritem::istno, "B"},
                             {tritem::tradeqty, 24}});
    firm.add(smop::table, {{smop::smopno, "M90001"}, {smop::datadate, today}});
    // The quantity follows from the bill of materials above: stdqty 1 of G00001 at bomqty 6 makes
    // 6 of G00002.
    firm.add(smpitemp::table, {{smpitemp::smopno, "M90001"},
                               {smpitemp::tradedate, today},
                               {smpitemp::goodno, "G00002"},
                               {smpitemp::stno, "A"},
                               {smpitemp::prodno, "G00001"},
                               {smpitemp::tradeqty, 6}});
    // The print of a stock receipt opens on the first one on file, so this table must hold a row
    // for the fixture to find a number.
    firm.add(instock::table, {{instock::itradeno, "W90001"}, {instock::datadate, today}});
    firm.add(insitem::table, {{insitem::itradeno, "W90001"},
                              {insitem::datadate, today},
                              {insitem::goodno, "G00001"},
                              {insitem::stno, "A"},
                              {insitem::tradeqty, 1},
                              {insitem::cost, 120}});
}

/// Goods lent and due back today, of which a part has come back, and an exchange of one item for another.
void addLendingAndExchange(TestFirm& firm, const Date& today) {
    firm.add(borrow::table, {{borrow::tradeno, "L00001"}, {borrow::tradedate, today}, {borrow::ctmno, "C00001"}});
    // Of 24 lent, 6 are back, so 18 are still out on the day they are due. A retqty of 24 would
    // leave nothing outstanding.
    firm.add(britem::table, {{britem::tradeno, "L00001"},
                             {britem::tradedate, today},
                             {britem::pretdate, today},
                             {britem::ctmno, "C00001"},
                             {britem::goodno, "G00001"},
                             {britem::tradeqty, 24},
                             {britem::retqty, 6},
                             {britem::pkno, 1}});
    firm.add(change::table, {{change::tradeno, "X00001"}, {change::chadate, today}, {change::ctmno, "C00001"}});
    // The first pass writes G00001 with outmark set, the second G00002 with inmark set. Each line
    // has exactly one of the two marks, and both have quantity 2.
    for (const bool out : {true, false})
        firm.add(chitem::table, {{chitem::tradeno, "X00001"},
                                 {chitem::chadate, today},
                                 {chitem::ctmno, "C00001"},
                                 {chitem::goodno, out ? "G00001" : "G00002"},
                                 {chitem::stno, "A"},
                                 {chitem::outmark, out},
                                 {chitem::inmark, !out},
                                 {chitem::tradeqty, 2}});
}

/// Advances on both sides, a receipt, a payment and cheques, all of today.
void addMoney(TestFirm& firm, const Date& today) {
    // The advance is paid wholly in cash, so cashpay and preamt are both 1000. The supplier's
    // advance below is paid wholly by cheque, with chkpay and preamt both 800.
    firm.add(preout::table, {{preout::cashino, "P00001"},
                             {preout::ctmno, "C00001"},
                             {preout::datadate, today},
                             {preout::curtype, "NTD"},
                             {preout::exrate, 1},
                             {preout::cashpay, 1000},
                             {preout::preamt, 1000}});
    // An advance paid to a supplier and a payment, which the sample firm does not make.
    firm.add(prein::table, {{prein::cashino, "P00001"},
                            {prein::supno, "V00001"},
                            {prein::datadate, today},
                            {prein::curtype, "NTD"},
                            {prein::exrate, 1},
                            {prein::chkpay, 800},
                            {prein::preamt, 800},
                            {prein::checkno, "BB0000002"}});
    // The total of 1500 must match the tpay of the cashotra row below, which carries the same
    // cashino O00001 and ties this payment to a slip.
    firm.add(cashout::table, {{cashout::cashino, "O00001"},
                              {cashout::supno, "V00001"},
                              {cashout::datadate, today},
                              {cashout::curtype, "NTD"},
                              {cashout::exrate, 1},
                              {cashout::cashpay, 1500},
                              {cashout::totpay, 1500}});
    // A receipt of today and the payment above, each settling a slip.
    firm.add(cashin::table, {{cashin::cashino, "W00001"},
                             {cashin::ctmno, "C00001"},
                             {cashin::datadate, today},
                             {cashin::curtype, "NTD"},
                             {cashin::exrate, 1},
                             {cashin::cashpay, 100},
                             {cashin::totpay, 100}});
    // The slip number is looked up rather than written here, so the receipt attaches to whatever
    // slip the sample data holds for C00001. The customer must be the one named on the receipt
    // W00001.
    const QString ours = firm.store.firstOrBlank(from(outp::table).where(outp::ctmno == "C00001"))[outp::tradeno];
    // The tpay of 100 equals the receipt's totpay, so the whole receipt is allotted to this one
    // slip and nothing is left over.
    firm.add(cashtra::table, {{cashtra::cashino, "W00001"}, {cashtra::tradeno, ours}, {cashtra::tpay, 100}});
    // The same lookup on the buying side: a receiving slip of V00001, the supplier named on
    // payment O00001.
    const QString bought = firm.store.firstOrBlank(from(inp::table).where(inp::supno == "V00001"))[inp::tradeno];
    firm.add(cashotra::table, {{cashotra::cashino, "O00001"}, {cashotra::tradeno, bought}, {cashotra::tpay, 1500}});
    // A cheque received and one issued, both cashed today.
    firm.add(checkin::table, {{checkin::checkno, "AA0000001"},
                              {checkin::ctmno, "C00001"},
                              {checkin::cashdate, today},
                              {checkin::datadate, today},
                              {checkin::outchk, 2},
                              {checkin::amount, 5000}});
    // Both cashed cheques carry outchk 2. The received one that follows carries 1 and, unlike
    // them, an accno and a wdatadate, so the firm holds received cheques at two different stages.
    firm.add(checkout::table, {{checkout::checkno, "BB0000001"},
                               {checkout::supno, "V00001"},
                               {checkout::cashdate, today},
                               {checkout::datadate, today},
                               {checkout::outchk, 2},
                               {checkout::amount, 3000}});
    // A received cheque that was handed to a bank today.
    firm.add(checkin::table, {{checkin::checkno, "AB0000001"},
                              {checkin::cashino, "0000"},
                              {checkin::ctmno, "C00001"},
                              {checkin::amount, 5000},
                              {checkin::datadate, today},
                              {checkin::cashdate, today},
                              {checkin::outchk, 1},
                              {checkin::accno, "B01"},
                              {checkin::wdatadate, today}});
}

/// An expense slip of today.
void addExpenses(TestFirm& firm, const Date& today) {
    // The expense item is put on file before the slip, whose line names it by T01 and repeats its
    // name.
    firm.add(costi::table, {{costi::itemno, "T01"}, {costi::itemname, "交通費"}});
    firm.add(ecost::table, {{ecost::tradeno, "E00001"},
                            {ecost::datadate, today},
                            {ecost::salesno, "S01"},
                            {ecost::amount, 800},
                            {ecost::tamount, 800}});
    // The slip has this single line, so its amount and tamount of 800 must equal those of the
    // header. A second line would need the header raised by as much.
    firm.add(ecitem::table, {{ecitem::tradeno, "E00001"},
                             {ecitem::datadate, today},
                             {ecitem::salesno, "S01"},
                             {ecitem::line_no, 1},
                             {ecitem::itemno, "T01"},
                             {ecitem::itemname, "交通費"},
                             {ecitem::amount, 800},
                             {ecitem::tamount, 800}});
}

/// Goods given away with a sale, which the sample firm does not do; a mailing, a prospective customer and a
/// customer's own codes for goods.
void addSalesExtras(TestFirm& firm, const Date& today) {
    // The result is dereferenced without a test, so the sample firm must already have at least one
    // sales line. The order by tradeno takes the line from the slip with the lowest number.
    const Row sold = *firm.store.first(from(opitem::table).orderBy({opitem::tradeno}));
    // The gift joins an existing slip: number, customer, day and goods are copied from the line
    // found above, so it agrees with that slip's header. It is marked by okind and given no price.
    firm.add(opitem::table, {{opitem::tradeno, sold[opitem::tradeno]},
                             {opitem::ctmno, sold[opitem::ctmno]},
                             {opitem::tradedate, sold[opitem::tradedate]},
                             {opitem::goodno, sold[opitem::goodno]},
                             {opitem::tradeqty, 1},
                             {opitem::okind, "贈品"},
                             {opitem::pkno, 999}});
    firm.add(post::table, {{post::tradeno, "M00001"}, {post::datadate, today}});
    firm.add(psitem::table,
             {{psitem::tradeno, "M00001"}, {psitem::supno, "V00001"}, {psitem::supname, "萬豐食品股份有限公司"}});
    firm.add(ctmp::table, {{ctmp::ctmno, "P00001"}, {ctmp::ctmname, "長春食品行"}, {ctmp::datadate, today}});
    firm.add(ctmgood::table, {{ctmgood::ctmno, "C00001"}, {ctmgood::indate, today}});
    // This line belongs to the ctmgood row above through C00001, and records A-1 as that
    // customer's code for G00001.
    firm.add(cgitem::table, {{cgitem::ctmno, "C00001"}, {cgitem::goodno, "G00001"}, {cgitem::ctmgno, "A-1"}});
}

/// A help topic, and a user with a row for every function.
void addHelpAndUser(TestFirm& firm) {
    firm.add(helpzr::table, {{helpzr::helpno, "1"}, {helpzr::topic, "盤點"}, {helpzr::details, "每月底盤點一次"}});
    firm.add(usermark::table, {{usermark::logno, "AMY"}});
    // The rows come from menuitem(), so the user's rights follow the menu's own list and need no
    // second list here. Each row gets the user's logno before it is inserted, in a transaction of
    // its own.
    for (Row& function : menuitem())
        transacted(firm.store, [&] { firm.store.insert(useritem::table, function.set(useritem::logno, "AMY")); });
}

/// An invoice book of this month, with invoice numbers on a receiving slip and a sales slip.
void addInvoiceBook(TestFirm& firm, const Date& today) {
    // The condition is empty, so this update is not narrowed to one slip as the two on sales slips
    // below are.
    transacted(firm.store, [&] { firm.store.update(inp::table, {{inp::recpno, "AB12345678"}}, {}); });
    // The book below names this company by T1, so both rows must keep the same titleno.
    firm.add(company::table, {{company::titleno, "T1"}, {company::chkrpno, 1}, {company::recpform, 1}});
    // The month is written by the invoice code itself in the session's date style, so the book's
    // period has the form which that code uses.
    const QString month = trade::invoices::monthOf(today, firm.session.dateStyle());
    // The fixture's criteria for the invoice run ask for this book by B00001. Its first and last
    // month are the same, so it covers this month alone, and 40718200 to 40718299 gives it 100
    // numbers.
    firm.add(recpseq::table, {{recpseq::tradeno, "B00001"},
                              {recpseq::titleno, "T1"},
                              {recpseq::brecpmoth, month},
                              {recpseq::erecpmoth, month},
                              {recpseq::rphead3, "KT"},
                              {recpseq::init3, "40718200"},
                              {recpseq::final3, "40718299"},
                              {recpseq::rfixmark, 1}});
    const QString invoiced = firm.store.first(from(outp::table))->value(outp::tradeno.name).toText();
    transacted(firm.store, [&] {
        // The number must lie in the book above: it starts with the book's KT, and 40718265 is the
        // 66th of its 100 numbers.
        firm.store.update(outp::table, {{outp::recpno, "KT40718265"}}, outp::tradeno == invoiced);
    });
    // A slip of an earlier month still to be invoiced, which the run over this month's book leaves alone.
    const auto earlier = firm.store.first(
        from(outp::table).where(outp::tradedate < today.firstOfMonth()).orderBy({descending(outp::tradeno)}));
    // With today at 15 March, the slip chosen is the one with the highest number among those dated
    // before 1 March. It is dereferenced untested, so the sales must reach back into an earlier
    // month.
    transacted(firm.store, [&] {
        firm.store.update(outp::table, {{outp::recpno, QString()}}, outp::tradeno == (*earlier)[outp::tradeno]);
    });
}

/// A closed quotation, an order delivered in full, and a purchase for an order.
void addOrders(TestFirm& firm, const Date& today) {
    // The amounts follow from the line below: 24 pieces at 20 make 480, and with the tax of 24 the
    // total is 504. Change quantity or price and all three need working out again.
    firm.add(quot::table, {{quot::quotno, "Q90001"},
                           {quot::datadate, today},
                           {quot::ctmno, "C00001"},
                           {quot::condtype, 1},
                           {quot::amount, 480},
                           {quot::tax, 24},
                           {quot::tamount, 504}});
    firm.add(qitem::table, {{qitem::quotno, "Q90001"},
                            {qitem::datadate, today},
                            {qitem::ctmno, "C00001"},
                            {qitem::goodno, "G00001"},
                            {qitem::pkno, 1},
                            {qitem::tradeqty, 24},
                            {qitem::saleprice, 20}});
    // One order serves both updates below, so the order that is delivered in full is also the one
    // that the purchase is made for.
    const QString order = firm.store.first(from(salc::table))->value(salc::salcno.name).toText();
    transacted(firm.store, [&] {
        // Each line's shipqty is set from its own tradeqty, so lines of different quantities all
        // come out fully delivered.
        firm.store.update(sitem::table, {{sitem::shipqty, sitem::tradeqty}}, sitem::salcno == order);
        // The purchase number is taken from the first line on file, and the condition then matches
        // all lines of that purchase, so they all name the same order.
        firm.store.update(pitem::table, {{pitem::salcno, order}},
                          pitem::pono == firm.store.first(from(pitem::table))->value(pitem::pono.name).toText());
    });
}

/// Balances that an older program left off their documents, for the checks to find: a customer's points and advances,
/// and a supplier's advances.
void spoilBalances(TestFirm& firm) {
    const auto first = [&](const TableDef& table) {
        // Compares the row id with the lowest one in the table, so exactly one row is changed and
        // the rest keep balances that agree. On an empty table the minimum is null, which matches
        // nothing.
        return rowId(table) == firstOf(from(table).select({{rowId(table), sql::min(rowId(table))}}));
    };
    transacted(firm.store, [&] {
        // The new values are computed from the stored ones, so the customer ends 10 points and 100
        // of advances above the old balance, whatever that was.
        firm.store.update(ctm::table, {{ctm::pointqty, ctm::pointqty + 10}, {ctm::prepay, ctm::prepay + 100}},
                          first(ctm::table));
        firm.store.update(sup::table, {{sup::prepay, sup::prepay + 100}}, first(sup::table));
    });
}

} // namespace

// Takes the earliest and latest dates on sales slips and returns the day halfway between, which
// need not be a day with a sale.
Date middleOfSales(Store& store) {
    // The comparison with a default Date keeps slips without a real date from becoming the
    // earliest end of the span.
    const Query slips = from(outp::table).select({outp::tradedate}).where(outp::tradedate > Date());
    // Reads the date of the first row in the given order, so one helper serves both ends:
    // ascending for the earliest, descending for the latest.
    const auto end = [&](const Query& ordered) { return store.value(outp::tradedate, ordered.limit(1)); };
    const Date first = end(slips.orderBy({outp::tradedate}));
    // The halving drops a remainder: from 1 to 10 March is 9 days, half of which is 4, giving 5
    // March. If all sales fall on one day, that day is returned.
    return first.addDays(first.daysTo(end(slips.orderBy({descending(outp::tradedate)}))) / 2);
}

// Carries forward all the kinds that carriedKinds() lists, up to the given day, and returns the
// result.
trade::CarriedForward carryForwardUntil(Session& session, Date until) {
    trade::CarryForwardCriteria criteria{.until = until};
    for (const trade::CarriedKind& kind : trade::carriedKinds())
        criteria.kinds.push_back(kind.header);
    // The preview is made from the same criteria as the run that receives it, so the kinds must
    // all be in the criteria before this line.
    return trade::carryForward(session, criteria, trade::previewCarryForward(session, criteria), "outptran");
}

// The sample firm must come first: the money, sales, invoice and order helpers look up its slips
// and orders, and some dereference what they find without a test. Meant for a firm not yet filled,
// since the document numbers are fixed and a second call would add them again.
void fillSweepFirm(TestFirm& firm) {
    sample::fillFirm(firm.session);
    // The day is read once and handed to the helpers, so their documents agree on one date even if
    // midnight passes during the filling.
    const Date today = firm.session.today();
    addStockDocuments(firm, today);
    addLendingAndExchange(firm, today);
    addMoney(firm, today);
    addExpenses(firm, today);
    addSalesExtras(firm, today);
    addHelpAndUser(firm);
    addInvoiceBook(firm, today);
    addOrders(firm, today);
    // Comes after the helpers that add documents, so the balances are pushed off once those are
    // all in place.
    spoilBalances(firm);
    // The activity log is switched on at the end, after the rows above have been written.
    firm.settings.set(setting::activityLog, true);
}

} // namespace qnvex::app
