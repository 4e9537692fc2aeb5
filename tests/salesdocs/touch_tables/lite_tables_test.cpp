/*
 * Drives taps on a lite map through LiteTables and checks what they leave in the area's single
 * qktable row, where a table is a set of numbered columns, and in the open slip in toutp. The
 * MapChoice carries the command, the source of a move and the picked tables from one tap to the
 * next, so a move takes two taps on the same map, source first. Answers are queued on the prompter
 * before the tap that asks for them. The clock stands at 13:00, which makes bars and opening times
 * exact.
 */
#include "salesdocs/touch_tables/lite_tables.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// Area L of the lite map: table 2 dining, tables 3 and 5 free, kept in one row.
struct LiteMap : testing::Test {
    LiteMap() {
        firm.add(qktable::table, {{qktable::areano, "L"},
                                  {qktable::ttime2, "12:00"},
                                  {qktable::tmqty2, 2},
                                  {qktable::tamo2, 120},
                                  {qktable::tabcolor2, 7},
                                  {qktable::tabcolor5, 9},
                                  {qktable::usetime, 90}});
        firm.add(toutp::table, {{toutp::tradeno, "T2"}, {toutp::deskno, "2"}});
        firm.session.user.code = "U1";
    }
    Row area() { return firm.store.firstOrBlank(from(qktable::table).where(qktable::areano == "L")); }
    After tap(int command, int table) {
        // The second tap of a move goes straight to tables.tap, so that it runs on the command and
        // source the first tap left in the map.
        map.command = command;
        return tables.tap(map, table, QString::number(table));
    }

    TestFirm firm;
    // Built after firm, whose session it takes, but before the constructor body adds the rows and
    // the user code.
    LiteTables tables{firm.session, "L", [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 0)); }};
    MapChoice map;
};

TEST_F(LiteMap, AMoveTakesTheTimeDinersAndAmountAndLeavesTheColours) {
    EXPECT_THAT(tap(3, 2).marks, ElementsAre(Pair(2, Mark::chosen)));
    firm.prompter.expect("確定換桌至5?", Answer::yes);
    firm.prompter.expect("換桌完成!");
    const After done = tables.tap(map, 5, "5");
    EXPECT_TRUE(done.restartsTimer);
    EXPECT_EQ(map.command, 0);
    const Row row = area();
    EXPECT_EQ(row[qktable::ttime2], "");
    EXPECT_EQ(row[qktable::tmqty2], 0);
    EXPECT_EQ(row[qktable::tamo2], 0);
    EXPECT_EQ(row[qktable::ttime5], "12:00");
    EXPECT_EQ(row[qktable::tmqty5], 2);
    EXPECT_EQ(row[qktable::tamo5], 120);
    // The colours belong to the tables and not to the guests: 7 stays at table 2 and 9 at table 5.
    EXPECT_EQ(row[qktable::tabcolor2], 7);
    EXPECT_EQ(row[qktable::tabcolor5], 9);
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table)), "5");
    EXPECT_EQ(tables.look(5)->state, dining);
    // From 12:00 to 13:00 is 60 of 90 minutes; the quotient is cut, not rounded, to four places.
    EXPECT_EQ(tables.look(5)->bar, 0.6666_d);
}

TEST_F(LiteMap, RefusalsRestartTheMap) {
    firm.prompter.expect("本桌無點餐資料,不須執行換桌作業!");
    EXPECT_TRUE(tap(3, 3).restartsTimer);
    EXPECT_EQ(map.command, 0);

    tap(3, 2);
    firm.prompter.expect("本桌不是空桌,無法執行換桌作業,請重新點選");
    // Table 5 is seated after table 2 was chosen as the source, so the refusal comes at the second
    // tap. The empty condition matches all rows, and there is one.
    transacted(firm.store, [&] { firm.store.update(qktable::table, {{qktable::ttime5, "12:30"}}, Condition()); });
    EXPECT_TRUE(tables.tap(map, 5, "5").restartsTimer);
    // The refusal keeps the source, unlike the refusal of a source without an order, which puts
    // the command back to 0.
    EXPECT_EQ(map.moveSource, 2);

    tap(1, 3);
    firm.prompter.expect("本桌已選入,不必重覆選取");
    EXPECT_TRUE(tap(1, 3).restartsTimer);
    // These commands do nothing on a lite map but restart the timer.
    for (int other : {2, 4, 5, 6}) {
        const After after = tap(other, 3);
        EXPECT_TRUE(after.restartsTimer);
        EXPECT_TRUE(after.marks.empty());
    }
}

TEST_F(LiteMap, AMoveToATableSeatedMeanwhileChangesNothing) {
    tap(3, 2);
    // The change runs while the question is open, after the target was found free. The move must
    // therefore look at the target again once the answer is yes.
    firm.prompter.meanwhile("確定換桌至5?", [&] {
        transacted(firm.store, [&] {
            firm.store.update(qktable::table, {{qktable::ttime5, "12:40"}, {qktable::tmqty5, 4}, {qktable::tamo5, 80}},
                              qktable::areano == "L");
        });
    });
    firm.prompter.expect("確定換桌至5?", Answer::yes);
    firm.prompter.expect("本桌不是空桌,無法執行換桌作業,請重新點選");
    EXPECT_TRUE(tables.tap(map, 5, "5").restartsTimer);
    const Row row = area();
    EXPECT_EQ(row[qktable::ttime2], "12:00");
    EXPECT_EQ(row[qktable::tamo2], 120);
    EXPECT_EQ(row[qktable::ttime5], "12:40");
    EXPECT_EQ(row[qktable::tmqty5], 4);
    EXPECT_EQ(row[qktable::tamo5], 80);
    // The slip and the area's row change together or not at all.
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table)), "2");
}

TEST_F(LiteMap, AMoveWithoutTheAreasRowStillMovesTheSlip) {
    transacted(firm.store, [&] { firm.store.remove(qktable::table, Condition()); });
    tap(3, 2);
    firm.prompter.expect("確定換桌至5?", Answer::yes);
    firm.prompter.expect("換桌完成!");
    tables.tap(map, 5, "5");
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table)), "5");
    // Without the area's row there is no look to give, though the slip has moved.
    EXPECT_FALSE(tables.look(5));
}

TEST_F(LiteMap, OrderingOpensTheTableForTheUserAndClearingFreesIt) {
    const After order = tap(0, 2);
    ASSERT_TRUE(order.opening);
    EXPECT_EQ(order.opening->table, "2");
    // The opening carries the clock's time, not the 12:00 at which the guests already sit there.
    EXPECT_EQ(order.opening->time, "13:00");
    EXPECT_EQ(order.opening->area, "L");
    EXPECT_EQ(order.opening->salesperson, "U1");
    EXPECT_EQ(order.opening->key, 2);
    EXPECT_TRUE(order.opening->lite);
    // Clearing is refused while an order stands at the table, so the slip has to go first.
    transacted(firm.store, [&] {
        firm.store.remove(toutp::table, toutp::tradeno == "T2"); // settled
        tap(1, 2);
    });
    EXPECT_TRUE(tables.clearPicked(map).restartsTimer);
    EXPECT_EQ(area()[qktable::ttime2], "");
    EXPECT_EQ(area()[qktable::tamo2], 0);
    EXPECT_EQ(area()[qktable::tabcolor2], 7);
    EXPECT_TRUE(map.picked.isEmpty());
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
