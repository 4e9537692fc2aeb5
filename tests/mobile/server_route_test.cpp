// The companion of a firm whose data route is "SQL" works on the server's books, and never on its own file.

#include "mobile/forms.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <QtWidgets>

#include <gmock/gmock.h>

namespace qnvex::mobile {
namespace {

// Stock is stored on the server alone, so a row in the grid can only have come from there. The
// watch on the firm's own file spans the whole test, from before the books move to the last screen
// closed.
TEST(CompanionOnTheServerRoute, ShowsTheServersStockAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    TouchedTables touched(firm.store);
    firm.session.alwaysChinese = true;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        books.insert(goods::table, Row(goods::table).set(goods::goodno, "A1").set(goods::goodname, "螺絲"));
        books.insert(stock::table, Row(stock::table).set(stock::stno, "W1").set(stock::stname, "總倉"));
        // The file holds no such record; the 30 stored here is the 30.00 read from the grid below.
        books.insert(dgoods::table,
                     Row(dgoods::table).set(dgoods::stno, "W1").set(dgoods::goodno, "A1").set(dgoods::quantity, 30));
    });

    Clerk clerk(firm, registerForms);
    clerk.ask("mpdgqty").keys("A1{Enter}");
    EXPECT_EQ(clerk.column("stno", "showgrid1"), QStringList{"W1"});
    EXPECT_EQ(clerk.column("quantity", "showgrid1"), QStringList{"30.00"});
    clerk.click("cmdclose");

    // Every screen of the companion opens there, and reads nothing of the file.
    const QStringList common = Clerk(firm, [](FormRegistry&) {}).forms().names();
    // These books hold a single item, so a query may find nothing. The answer is a standing one
    // because not every screen will ask.
    firm.prompter.answerWhenever("無此資料", Answer::ok);
    for (const QString& name : clerk.forms().names()) {
        if (common.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        clerk.ask(name);
        ASSERT_EQ(clerk.formName().toLower(), name) << "did not open";
        EXPECT_TRUE(clerk.form().session.isOnServer());
        if (clerk.form().control("cmdquery"))
            clerk.click("cmdquery");
        clerk.run([form = &clerk.form()] { form->cancel(); });
        // A form deleted later would linger into the next round; this delivers the pending
        // deletions, for all objects, before another screen opens.
        clerk.run([] { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    }
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::mobile
