// A firm whose books are on the server shares its goods out and makes the allotments into orders there, and its
// file is left alone.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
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

// One stored distribution is turned into orders by a single key at the form. The orders, the
// numbers written back into the allotments and the order lines are then looked up in the server's
// store, and the watched file must show no change.
TEST(DistributionsOnTheServerRoute, AreMadeIntoOrdersThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Store& server = books.store;
    for (const char* code : {"C1", "C2"})
        transacted(server,
                   [&] { server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code).set(ctm::taxmark, 1)); });
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "保溫杯"));
    });
    trade::Document draft{Row(dorder::table).set(dorder::datadate, firm.session.today())};
    draft.lines.push_back(Row(doitem::table).set(doitem::goodno, "G1").set(doitem::doqty, 9));
    // The two allotments share out the whole line, 5 + 4 = 9.
    for (const auto& [customer, quantity] : {std::pair{"C1", 5}, {"C2", 4}})
        draft.extraLines.push_back(Row(doitemg::table)
                                       .set(doitemg::ctmno, customer)
                                       .set(doitemg::goodno, "G1")
                                       .set(doitemg::tradeqty, quantity));
    // The draft has no number. The document that save returns carries the one it was given, and
    // the orders are looked up by it.
    const QString number = trade::save(books, trade::kinds::distribution(), draft).header[dorder::dono];
    // Starts after the draft is saved, so that only the form's work is watched.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("dorder").expect("此配貨單已轉訂單").keys("{Alt+G}");
    // One order for each customer with an allotment, and both name the distribution they came
    // from.
    EXPECT_EQ(server.count(from(salc::table).where(salc::dono == number)), 2);
    EXPECT_EQ(server.count(from(doitemg::table).where(doitemg::salcno != QString())), 2);
    // Ordered by quantity, the first order line is the smaller share, C2's 4.
    EXPECT_EQ(server.value(sitem::tradeqty, from(sitem::table).orderBy({sitem::tradeqty})), 4);
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
