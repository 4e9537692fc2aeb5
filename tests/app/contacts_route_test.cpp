// A firm whose books are on the server keeps its visit cards, to-do list and bulletins there, and the reminder window
// and the reports read them there.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/wkmsg.h"
#include "support/clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

TEST(ContactsOnTheServerRoute, AreKeptAndRemindedOfThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        books.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        books.insert(sales::table, Row(sales::table).set(sales::salesno, "S1").set(sales::salesname, "林業務"));
    });
    const Date today = firm.session.today();
    // One slip with a row in each of three tables, for the three reports at the end. The goods
    // differ on purpose: K1 stands only in opitembl and A1 only in opitem, so a report that read
    // the wrong table would show the wrong good. S1 is here the slip's number, while in sales it
    // is the salesperson's.
    transacted(books, [&] {
        books.insert(outp::table,
                     Row(outp::table).set(outp::tradeno, "S1").set(outp::tradedate, today).set(outp::ctmno, "C00001"));
        books.insert(opitembl::table, Row(opitembl::table)
                                          .set(opitembl::tradeno, "S1")
                                          .set(opitembl::tradedate, today)
                                          .set(opitembl::ctmno, "C00001")
                                          .set(opitembl::goodno, "K1")
                                          .set(opitembl::ttype, "-")
                                          .set(opitembl::tradeqty, 2));
        books.insert(opitem::table, Row(opitem::table)
                                        .set(opitem::tradeno, "S1")
                                        .set(opitem::tradedate, today)
                                        .set(opitem::ctmno, "C00001")
                                        .set(opitem::goodno, "A1")
                                        .set(opitem::inpdate, today.addDays(3)));
    });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Set on the firm's own store after the rows have gone into books, and before the clerk opens
    // a window, so that whatever the windows and reports touch in the file from here on shows up
    // in the last check.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("ctmrec").keys("{Alt+A}").fill("fgetkey1", "C00001").fill("salesno", "S1");
    // The next date is tomorrow, counted from the session's today as the slip's dates are, so the
    // reminder expected below does not depend on the day of the run.
    clerk.fill("nextdate", firm.session.format(today.addDays(1))).fill("recdate", firm.session.format(today));
    clerk.fill("wkcond", "介紹新品").keys("{F3}{Esc}");
    clerk.open("wkmsg").keys("{Alt+A}").fill("wksub", "回電大安水電行").keys("{F3}{Esc}");
    // Checked in books itself, before the reminder window is asked for: if a list below comes out
    // empty, the rows are known to have been stored.
    EXPECT_EQ(books.count(from(ctmritem::table).where(ctmritem::ctmno == "C00001")), 1);
    EXPECT_EQ(books.value(wkmsg::wksub, from(wkmsg::table)), "回電大安水電行");

    // Each key turns to one list of the reminders, showgrid6 for the visit card and showgrid7 for
    // the to-do entry; ElementsAre also fails on a row too many.
    clerk.ask("hintform").keys("{Alt+6}");
    EXPECT_THAT(clerk.column("ctmname", "showgrid6"), testing::ElementsAre("大安水電行"));
    clerk.keys("{Alt+7}");
    EXPECT_THAT(clerk.column("wksub", "showgrid7"), testing::ElementsAre("回電大安水電行"));
    clerk.keys("{Alt+C}");

    // The first entry spells out std::tuple to give the list its element type, which lets the
    // others be plain braces.
    for (const auto& [form, column, value] :
         {std::tuple{"ptrace", "ctmno", "C00001"}, {"pdayobl", "goodno", "K1"}, {"pproinp", "goodno", "A1"}}) {
        clerk.open(form);
        // Emptied for each report, so that the count of 1 and outputs[0] belong to the one just
        // run and not to the report before it.
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        ASSERT_EQ(firm.outputs.size(), 1) << form;
        EXPECT_EQ(firm.outputs[0].report.rows.size(), 1) << form;
        EXPECT_EQ(firm.outputs[0].report.rows[0].value(column).toText(), value) << form;
        clerk.keys("{Esc}");
    }
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
