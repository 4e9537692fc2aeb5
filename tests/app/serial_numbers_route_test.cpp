// A firm whose books are on the server keeps its serial numbers there and lists them from there.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pdsn.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(SerialNumbersOnTheServerRoute, AreKeptAndListedThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        books.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "冷氣機"));
    });
    transacted(books,
               [&] { books.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "大同商行")); });
    transacted(books,
               [&] { books.insert(pdsn::table, Row(pdsn::table).set(pdsn::sno, "SN-1").set(pdsn::goodno, "G1")); });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("pdsn").keys("{Alt+A}").fill("sno", "SN-2").fill("goodno", "G1").fill("ctmno", "C1");
    clerk.keys("{Alt+S}{Esc}");
    EXPECT_EQ(books.value(pdsn::ctmname, from(pdsn::table).where(pdsn::sno == "SN-2")), "大同商行");
    // The number is the server's key: one that is there already is refused as the file's would be.
    clerk.open("pdsn").keys("{Alt+A}").expect("此編號已存在檔內").fill("sno", "SN-1").keys("{Esc}");

    clerk.open("pdaysn");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"sno", "ctmno"}), testing::ElementsAre("SN-1 ", "SN-2 C1"));
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
