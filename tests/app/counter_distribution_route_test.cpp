// A firm whose books are on the server keeps its distributions, and the counter returns and placements that their 轉單
// makes, there, and its file is left alone.

#include "app/forms.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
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

// The stock is made through trade::save and only the distribution goes through the form, so the
// last checks see what the form and its 轉單 did. They read the server's store directly, while the
// watch on firm.store shows whether the file took any part.
TEST(CounterDistributionsOnTheServerRoute, AreKeptThereWithWhatTheirTurnMadeAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Store& server = books.store;
    transacted(server, [&] {
        server.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
    });
    for (const char* customer : {"C1", "C2"})
        transacted(server, [&] { server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, customer)); });
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "保溫杯"));
    });
    const Date day = firm.session.today();
    // The receipt comes first, because the placement below takes its 10 cups out of the 20
    // received into A.
    trade::save(books, trade::kinds::stockReceipt(),
                {Row(instock::table).set(instock::datadate, day),
                 {Row(insitem::table).set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A")}});
    trade::save(
        books, trade::kinds::placement(),
        {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::stno, "A").set(cabinet::ctmno, "C1"),
         {Row(cabitem::table).set(cabitem::goodno, "G1").set(cabitem::tradeqty, 10).set(cabitem::saleprice, 50)}});
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Made after the set-up and just before the clerk starts, on the firm's own store and not on
    // the server's.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("dsorder").keys("{Alt+A}").fill("ocstno", "A").keys("{F6}").fill("goodno", "G1");
    clerk.fill("octmno", "C1").fill("ictmno", "C2").fill("dtqty", "3").keys("{F3}");
    clerk.expect("轉單成功").keys("{Alt+V}");
    // C1 held 10 from the placement and gives up 3, which leaves 7. The same 3 then stand at C2,
    // which had no stock before.
    EXPECT_EQ(server.value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C1")), 7);
    EXPECT_EQ(server.value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C2")), 3);
    // Neither read has a condition. That is enough here because one line is keyed, so the number
    // on that line must be the number of the return that was made from it.
    EXPECT_EQ(server.value(zb_dsitem::upno, from(zb_dsitem::table)), server.value(upob::upno, from(upob::table)));
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
