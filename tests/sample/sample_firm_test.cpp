#include "sample/sample_firm.h"

#include "accounts/cheques/registers.h"
#include "core/server/moving.h"
#include "core/text/check_digits.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/capname.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/mscost.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/optitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/prepo.h"
#include "schema/tables/quot.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/retbor.h"
#include "schema/tables/salc.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/unitchg.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/waker.h"
#include "schema/tables/wkmsg.h"
#include "stockdocs/costing/closing.h"
#include "support/every_kind_list.h"
#include "support/server_session.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/recheck.h"

namespace qnvex::sample {
namespace {

/// What the documents keep up, and the re-checks rebuild.
QList<Value> countersOf(Store& store) {
    QList<Value> values;
    for (const Query& rows : {from(goods::table), from(dgoods::table).where(dgoods::quantity != 0), from(ctm::table),
                              from(sup::table), from(outp::table), from(outback::table), from(inp::table),
                              from(inpback::table), from(sitem::table), from(pitem::table), from(salc::table),
                              from(po::table), from(checkin::table), from(checkout::table), from(recpseq::table)})
        store.forEach(rows, [&](const Row& row) { values += row.values(); });
    return values;
}

/// Every re-total and re-check that the data-check menu offers.
void recheckAll(Session& session) {
    trade::retotalStock(session);
    trade::retotalConsignedStock(session);
    trade::retotalOrderStock(session);
    trade::retotalOverPurchaseStock(session);
    trade::retotalInTransitStock(session);
    trade::recheckCredit(session, {});
    trade::recheckReceipts(session, {}, {});
    trade::recheckPayments(session, {}, {});
    trade::recheckCustomerOrders(session, {});
    trade::recheckPurchaseOrders(session, {});
    trade::recheckPurchaseOrderIssues(session, {});
    trade::recheckPoints(session, {});
    trade::recheckAdvances(session, trade::receivables(), {});
    trade::recheckAdvances(session, trade::payables(), {});
}

TEST(SampleFirm, HasEveryKindOfDocumentAndBooksThatAgree) {
    TestFirm firm;
    Store& store = firm.store;
    fillFirm(firm.session);
    const Date today = firm.session.today();

    EXPECT_NEAR(store.count(from(opitem::table)), 1000, 50);
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradedate == today)));
    const std::pair<const TableDef*, Condition> documents[] = {
        {&quot::table, {}},
        {&salc::table, salc::quotno != QString()},
        // Orders shipped in part, and slips that shipped them.
        {&sitem::table, sitem::shipqty > 0 && sitem::shipqty < sitem::tradeqty},
        {&opitem::table, opitem::salcno != QString()},
        {&prepo::table, {}},
        {&po::table, po::prepono != QString()},
        // Purchase orders received in part, and receiving slips drawn from them.
        {&pitem::table, pitem::shipqty > 0 && pitem::shipqty < pitem::tradeqty},
        {&ipitem::table, ipitem::pono != QString()},
        {&outback::table, {}},
        {&inpback::table, {}},
        {&tran::table, {}},
        {&smpitemp::table, smpitemp::pono != QString()},
        {&instock::table, instock::smopno != QString()},
        {&sgoods::table, {}},
        {&borrow::table, {}},
        {&retbor::table, {}},
        {&outp::table, outp::recpno != QString()},
        // Allowances that certify the returns of invoiced slips, which the period list of allowances shows.
        {&obritem::table, obritem::recpno != QString()},
        {&cashin::table, cashin::checkpay > 0},
        // Advances spent in receipts, which the advance reports show beside the advances themselves.
        {&cashin::table, cashin::prepay > 0},
        // Slips of departments, which the department reports rank.
        {&outp::table, outp::deptno != QString()},
        // The code tables that the forms offer their lists from.
        {&unitchg::table, {}},
        {&waker::table, {}},
        {&capname::table, {}},
        {&cashout::table, cashout::checkpay > 0},
        {&checkin::table, checkin::outchk == int(accounts::cheques::cashed)},
        {&checkout::table, checkout::outchk == int(accounts::cheques::cashed)},
        {&checkin::table, checkin::outchk == int(accounts::cheques::outstanding)},
        {&preout::table, {}},
        {&prein::table, {}},
        // The till's sales of two shifts at two terminals, the night's after midnight, which the shift report shows.
        {&outp::table, outp::schno == "2" && outp::machno == "POS2"},
        {&outp::table, outp::schno == "3" && outp::tradedate == today && outp::tradetime < "07:00"},
        // Receipts, payments and material issues of projects, which the project reports show by project.
        {&cashin::table, cashin::caseno != QString()},
        {&cashout::table, cashout::caseno != QString()},
        {&smop::table, smop::caseno != QString()},
        // Visit cards with their talks, the to-do list and the board, the quotes' notices, accessories and refills.
        {&ctmrec::table, ctmrec::nextdate <= today},
        {&ctmritem::table, {}},
        {&wkmsg::table, wkmsg::okmark != 1},
        {&vz_pubmsg::table, vz_pubmsg::pubmark == 1},
        {&sqitem::table, sqitem::edate > today && sqitem::gcnote != ""},
        {&sqitem::table, sqitem::opnote != ""},
        {&opitembl::table, opitembl::tradedate == today},
        {&opitem::table, opitem::inpdate > today},
        // Consumers, some of whom have their birthdays this month.
        {&consumer::table, consumer::birthday != Date()},
        {&upoi::table, upoi::consno != QString()},
        // Goods at two customers' counters, an accessory issued with them.
        {&cgoods::table, cgoods::tradeqty > 0},
        {&cabitembl::table, {}},
        // Points earned, held by customers and by the points customers of their branches, and taken back.
        {&outp::table, outp::addpoint > 0},
        {&ctm::table, ctm::pointqty > 0 && ctm::rctmno1 == QString()},
        {&ctm::table, ctm::rctmno1 != QString()},
        // Goods back from one counter, naming their placement, and a count of another.
        {&upob::table, upob::cabino != QString()},
        {&cgkitem::table, cgkitem::qtyb != cgkitem::qtya},
        // Goods sold off a counter, billed on a slip that moves no stock.
        {&upoitem::table, {}},
        {&outp::table, outp::upno != "" && outp::stmark == 1},
        // A supplier's goods sold for a commission, by goods and by category, and a month settled with it.
        {&gcitem::table, gcitem::kindno != QString()},
        {&gcacc1::table, {}},
        {&gcacc2::table, gcacc2::amtgc != 0},
        // Shipments whose charges are spread over the goods received under their bills of lading.
        {&incosti::table, incosti::tcost > 0 && incosti::unitcost > 0},
        // Goods shared out among customers, made into orders of which one has shipped, and shared out still.
        {&doitemg::table, doitemg::salcno != QString()},
        {&doitemg::table, doitemg::salcno == QString()},
        {&doitem::table, doitem::doshipqty > 0},
        // A supplier's forecast of a year's purchases by month and goods.
        {&sdgitem::table, {}},
        // A batch of imported orders made into slips, but for one that waits for its customer.
        {&optitem::table, optitem::otradeno != QString()},
        {&optitem::table, optitem::otradeno == QString()},
    };
    for (const auto& [table, wanted] : documents)
        EXPECT_TRUE(store.any(from(*table).where(wanted))) << table->name.view();
    // And a document of every kind that the engine saves, with a line where the kind has lines.
    expectEveryKindIn(
        [&](const trade::DocumentKind& kind) {
            return store.any(from(*kind.table)) && (!kind.lines.table || store.any(from(*kind.lines.table)));
        },
        {});
    EXPECT_FALSE(store.any(from(bgoods::table).where(bgoods::quantity < 0)));
    store.forEach(from(ctm::table), [](const Row& customer) { EXPECT_TRUE(isBusinessNumber(customer[ctm::idno])); });
    // Every slip before today has its invoice, and no two slips share one.
    const WorkTable invoiced = store.fetch(from(outp::table).select({outp::recpno}).where(outp::recpno != QString()));
    EXPECT_EQ(invoiced.size(), store.count(from(outp::table).where(outp::tradedate < today)));
    EXPECT_EQ(int(invoiced.totals({outp::recpno}, {}).size()), invoiced.size());
    // Each book has given its numbers one after another, and counts the last: each is on a slip or was spoilt.
    store.forEach(from(recpseq::table).where(recpseq::nowcount3 != QString()), [&](const Row& book) {
        const QString track = book[recpseq::rphead3];
        const qint64 given = book[recpseq::nowcount3].toLongLong() - book[recpseq::init3].toLongLong() + 1;
        EXPECT_EQ(store.count(from(outp::table).where(startsWith(outp::recpno, track))) +
                      store.count(from(badrecp::table).where(startsWith(badrecp::recpno, track))),
                  given)
            << qPrintable(track);
    });
    EXPECT_EQ(store.count(from(badrecp::table)), 2);
    // Every sale and return, whatever made it, has the group and the accounts month that the reports choose by.
    for (const TableDef* table : {&outp::table, &outback::table})
        EXPECT_EQ(store.count(from(*table).where(Term(in(table->name, outp::dtgno)) == "" ||
                                                 Term(in(table->name, outp::monthsec)) == "")),
                  0)
            << table->name.view();
    EXPECT_EQ(store.count(from(opitem::table).where(opitem::dtgno == "")), 0);

    // Each month is closed on the one before, so the last closing holds the stock at its end.
    const Date lastDay = today.firstOfMonth().addDays(-1);
    const Query lastMonth = stockdocs::linesOfMonth(stockdocs::closingMonthCode(firm.session, lastDay));
    ASSERT_TRUE(store.any(lastMonth));
    const WorkTable moved = trade::stockTotals(firm.session, trade::MovementProfile::monthClosing, {.until = lastDay});
    EXPECT_EQ(store.fetch(lastMonth).sum(mscost::tradeqty), moved.sum(trade::moved::tradeqty));

    const QList<Value> posted = countersOf(store);
    recheckAll(firm.session);
    EXPECT_TRUE(countersOf(store) == posted);
}

TEST(SampleFirm, MovesToAnEmptyServerWhereTheReChecksGiveTheSameFigures) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    fillFirm(firm.session);
    pointAt(firm.session, newTestDatabase());
    moveBooksToServer(firm.session);
    Session& server = firm.session.onServer();
    // The server plans by what the moved tables hold from the first statement on, and knows which of their pages every
    // reader sees, so that a count through an index need not read the rows.
    EXPECT_GT(runOnServer(server.store, "SELECT count(*) FROM pg_stats WHERE tablename = 'opitem'")[0].at(0).to<int>(),
              0);
    EXPECT_GT(
        runOnServer(server.store, "SELECT relallvisible FROM pg_class WHERE relname = 'opitem'")[0].at(0).to<int>(), 0);
    const QList<Value> moved = countersOf(server.store);
    EXPECT_TRUE(moved == countersOf(firm.store));
    recheckAll(server);
    recheckAll(firm.session);
    EXPECT_TRUE(countersOf(server.store) == moved);
    EXPECT_TRUE(countersOf(firm.store) == moved);
}

} // namespace
} // namespace qnvex::sample
