// A firm whose books are on the server keeps its export invoices there, numbered from the server's counter, and its
// file is left alone.

#include "app/forms.h"
#include "core/numbering/numbering.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(ExportInvoicesOnTheServerRoute, AreKeptThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    // From here two stores are in play: firm.store is the file, and books.store is where the forms
    // are expected to write.
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Store& server = books.store;
    // The customer and goods that the slip names go into the server's store only; inserting them
    // through firm.store would write to the file.
    transacted(server, [&] {
        server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "太平洋貿易"));
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "保溫杯"));
    });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Watches the file from before the first form opens, so that a write by any step below shows
    // in names().
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    // F6 leaves the header for the lines, so ctmno is filled before it and the goods after.
    clerk.open("invoice").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}").fill("goodno", "G1").fill("tradeqty", "4");
    clerk.fill("saleprice", "2.5").keys("{F3}");
    // 4 x 2.5 = 10.
    EXPECT_EQ(server.value(invoice::amount, from(invoice::table)), 10);
    // The preview is taken after the save, so only its first eight characters are compared, with
    // 01 as the first invoice's ending.
    EXPECT_EQ(server.value(invoice::invono, from(invoice::table)),
              Numbering(books, Numbered::exportInvoice).preview().left(8) + "01");
    EXPECT_EQ(server.count(from(iitem::table)), 1);
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
