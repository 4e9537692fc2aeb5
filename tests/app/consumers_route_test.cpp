// A firm whose books are on the server numbers and keeps its consumers there, and lists their birthdays from there.

#include "app/forms.h"
#include "schema/tables/consumer.h"
#include "schema/tables/zbseqno.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(ConsumersOnTheServerRoute, AreNumberedKeptAndListedThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        // The only consumer on the server is C00004, so the one entered below must become C00005,
        // both in its row and in the counter of zbseqno.
        books.insert(consumer::table,
                     Row(consumer::table).set(consumer::consno, "C00004").set(consumer::consname, "王美麗"));
    });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Watches the firm's own store, not books; the rows above went to books, so any name found at
    // the end comes from the windows worked below.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    const Date today = firm.session.today();
    clerk.open("consumer").keys("{Alt+A}").fill("consname", "陳志明");
    // The first of the current month, so that the birthday falls in this month on whatever day the
    // test runs, and the date exists in every month.
    clerk.fill("birthday", firm.session.format(Date(1980, today.month(), 1))).keys("{F3}{Esc}");
    EXPECT_EQ(books.value(consumer::consname, from(consumer::table).where(consumer::consno == "C00005")), "陳志明");
    EXPECT_EQ(books.value(zbseqno::consseqno, from(zbseqno::table)), "C00005");

    clerk.open("pbirth2");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("C00005 陳志明"));
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
