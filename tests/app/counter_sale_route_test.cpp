// A firm whose books are on the server keeps its counter sales, their slips and the counters' stock there, and its file
// is left alone.

#include "app/forms.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/upoi.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

// Warehouse A and counter C1 are stocked through trade::save, then one sale is keyed at the form.
// The checks follow that sale through the counter's stock, the warehouse's stock, the slip's total
// and the number that joins sale and slip.
TEST(CounterSalesOnTheServerRoute, AreKeptThereWithTheirSlipsAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Store& server = books.store;
    transacted(server, [&] {
        server.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
        server.insert(ctm::table,
                      Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "遠東百貨").set(ctm::taxmark, 1));
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "保溫杯"));
    });
    const Date day = firm.session.today();
    trade::save(books, trade::kinds::stockReceipt(),
                {Row(instock::table).set(instock::datadate, day),
                 {Row(insitem::table).set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A")}});
    // This moves 10 of the 20 cups from A to C1 and sets the price of 50 that the sale below uses,
    // as no price is keyed there.
    trade::save(
        books, trade::kinds::placement(),
        {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::stno, "A").set(cabinet::ctmno, "C1"),
         {Row(cabitem::table).set(cabitem::goodno, "G1").set(cabitem::tradeqty, 10).set(cabitem::saleprice, 50)}});
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("upoi").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}").fill("goodno", "G1").fill("tradeqty", "3");
    clerk.keys("{F3}");
    // The 10 cups placed less the 3 sold.
    EXPECT_EQ(server.value(cgoods::tradeqty, from(cgoods::table)), 7);
    // The warehouse gave its 10 cups when they were placed, 20 - 10, so a sale at the counter must
    // not take from it again.
    EXPECT_EQ(server.value(dgoods::quantity, from(dgoods::table)), 10);
    // 3 x 50 is 150, and C1 is taxed: 5% more makes 157.5, which is kept as 158. The condition
    // picks the slip that carries a counter sale's number.
    EXPECT_EQ(server.value(outp::tamount, from(outp::table).where(outp::upno != "")), 158);
    EXPECT_EQ(server.value(upoi::tradeno, from(upoi::table)), server.value(outp::tradeno, from(outp::table)));
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
