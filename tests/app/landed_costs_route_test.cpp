// A firm whose books are on the server keeps its cost sheets there and lists them from there.

#include "app/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

// Works with two stores: the server's books, which receive the goods and the receiving slip, and
// the firm's own file, which is only watched. The forms run on the firm as a clerk would use them,
// so the route is chosen by the program and not by the test.
TEST(LandedCostsOnTheServerRoute, AreSpreadAndListedThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    for (const auto& [code, name] : {std::pair{"G1", "冷氣機"}, {"G2", "除濕機"}})
        transacted(books, [&] {
            return books.insert(goods::table, Row(goods::table).set(goods::goodno, code).set(goods::goodname, name));
        });
    const Date day = Date::today();
    // The number BL9 stands on this header and on both lines below, and it is what the clerk types
    // to call up the receiving.
    transacted(books, [&] {
        books.insert(inp::table,
                     Row(inp::table).set(inp::tradeno, "R1").set(inp::tradedate, day).set(inp::sgateno, "BL9"));
    });
    // One piece of G1 and two of G2 at 100 each give line amounts of 100 and 200, which are the
    // shares that the freight is split by.
    for (const auto& [code, quantity] : {std::pair{"G1", 1}, {"G2", 2}})
        transacted(books, [&] {
            return books.insert(ipitem::table, Row(ipitem::table)
                                                   .set(ipitem::tradeno, "R1")
                                                   .set(ipitem::tradedate, day)
                                                   .set(ipitem::sgateno, "BL9")
                                                   .set(ipitem::goodno, code)
                                                   .set(ipitem::tradeqty, quantity)
                                                   .set(ipitem::saleprice, 100));
        });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Starts watching the file only after the set-up, so what is recorded comes from the forms.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("incost").keys("{Alt+A}").fill("sgateno", "BL9").fill("costtype", "2").fill("freight", "100");
    clerk.keys("{Alt+I}{Alt+S}{Esc}");
    // The freight of 100 is spread over 300 of goods: G1 takes 100/300, rounded to 33, and G2
    // takes 67, so the parts still add up to 100. The unit costs are (100 + 33) / 1 = 133 and (200
    // + 67) / 2 = 133.5.
    EXPECT_THAT(listed(books.fetch(from(incosti::table).orderBy({incosti::goodno})), {"goodno", "tcost", "unitcost"}),
                testing::ElementsAre("G1 33 133", "G2 67 133.5"));

    clerk.open("pdincost");
    // Drops earlier outputs so that the count below is of this listing alone. That count is
    // asserted, as the next line indexes the first output.
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"sgateno", "goodno"}), testing::ElementsAre("BL9 G1", "BL9 G2"));
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
