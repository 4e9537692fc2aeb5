#include "core/settings/system.h"
#include "salesdocs/touch_tables/table_map.h"
#include "support/transacted.h"

#include "core/settings/dining_tables.h"
#include "salesdocs/touch_tables/dining_room.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"
#include "support/clerk.h"
#include "support/test_firm.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

/// A terminal at the map of area A, whose tables 1 to 4 stand in a row and 10 below them, on a file that a second
/// terminal may share.
struct Terminal : TestFirm {
    explicit Terminal(const QString& path) {
        // Replaces the store of the test firm. A second terminal on the same path has its own
        // Store, so what one writes reaches the other through the file alone.
        store = Store::open(path);
        session.user.code = "U1";
        // With this off, a tap goes on to the ordering screen without first asking who serves.
        settings.set(setting::tableOpeningVerified, false);
        settings.set(setting::cashierWarehouse, "A");
    }
    void registerForms(FormRegistry& forms) {
        registerTableMap(forms, [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 15)); });
        forms.add<OrderingStandIn>("output4", &openings);
    }
    // Usable once the map is open. The cast to a reference throws if the form under that name is
    // of another class.
    TableMapForm& map() { return dynamic_cast<TableMapForm&>(*clerk.forms().opened("tablemap")); }

    // Declared before the clerk, whose forms hold a pointer to it, so that it outlives them.
    std::vector<Arguments> openings;
    Clerk clerk{*this, [this](FormRegistry& forms) { registerForms(forms); }};
};

// Gives a test its own database, copied from the empty one beside the test program.
QString emptyCopy(const QTemporaryDir& folder) {
    const QString path = folder.filePath("tables.sqlite");
    QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path);
    return path;
}

class TableMap : public testing::Test {
protected:
    TableMap() {
        for (int key : {1, 2, 3, 4, 10})
            table(key);
        // The highest key in use is 10, so tables that a split adds are numbered from 11.
        a.add(qkarea::table, {{qkarea::areano, "A"}, {qkarea::imaxno, 10}});
        a.add(qkarea::table, {{qkarea::areano, "B"}});
        // The map turns the user U1 into the salesperson S1 through this row.
        a.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
    }
    void table(int key) {
        // Tables 1 to 4 are 100 wide and 110 apart, so table 3 starts at 10 + 220 = 230. Table 10
        // starts at 120, under table 1, which ends at 90; the arrow keys depend on these places.
        const bool below = key > 4;
        a.add(qktable::table, {{qktable::areano, "A"},
                               {qktable::pkno, key},
                               {qktable::tableno, QString::number(key)},
                               {qktable::line_no, key},
                               {qktable::usetime, 90},
                               {qktable::tbleft, below ? 10 : 10 + 110 * (key - 1)},
                               {qktable::tbtop, below ? 120 : 10},
                               {qktable::tbwidth, 100},
                               {qktable::tbheight, 80}});
    }
    Row row(int key) {
        return a.store.firstOrBlank(from(qktable::table).where(qktable::areano == "A" && qktable::pkno == key));
    }
    // Seats three guests and gives them an order. Both halves are needed: the state makes the tile
    // show them, the slip is what a move carries along.
    void dine(int key, const QString& slip) {
        transacted(a.store, [&] {
            a.store.update(qktable::table,
                           {{qktable::nowcond, dining}, {qktable::intime, "12:00"}, {qktable::inpeople, 3}},
                           qktable::pkno == key);
        });
        a.add(toutp::table, {{toutp::tradeno, slip}, {toutp::deskno, QString::number(key)}});
    }
    Clerk& openMap(Terminal& terminal) { return terminal.clerk.open("tablemap", {.key = "A"}); }

    // The folder comes before the terminal, so the store on the file is closed before the folder
    // is removed.
    QTemporaryDir shared;
    QString path = emptyCopy(shared);
    Terminal a{path};
};

TEST_F(TableMap, ATableOpensForOrderingAndIsLetGoWhenTheOrderingScreenCloses) {
    Clerk& clerk = openMap(a);
    EXPECT_EQ(clerk.text("areano"), "A");
    EXPECT_TRUE(a.map().timerRuns());
    clerk.click("Tablebtn2");
    ASSERT_EQ(clerk.formName(), "output4");
    ASSERT_EQ(a.openings.size(), 1u);
    EXPECT_EQ(a.openings[0].key, "2");
    EXPECT_EQ(a.openings[0].option("areano"), "A");
    EXPECT_EQ(a.openings[0].option("salesno"), "S1");
    // The mark is the hold on the table. The refresh stands still while the ordering screen is
    // open.
    EXPECT_EQ(row(2)[qktable::opmark], 1);
    EXPECT_FALSE(a.map().timerRuns());

    // A second terminal at its own map is refused the table while the first holds it.
    Terminal b{path};
    Clerk& other = openMap(b);
    // The refusal names the run id of the terminal that holds the table, read from the shared
    // file.
    other.expect("目前此桌" + a.session.runId + "已在點餐中").click("Tablebtn2");
    EXPECT_EQ(other.formName(), "tablemap");
    EXPECT_TRUE(b.openings.empty());
    EXPECT_TRUE(b.map().timerRuns());

    // Closing the ordering screen must clear the mark, or the table would stay refused to the
    // other terminal.
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "tablemap");
    EXPECT_EQ(row(2)[qktable::opmark], 0);
    EXPECT_TRUE(a.map().timerRuns());
    other.click("Tablebtn2");
    EXPECT_EQ(other.formName(), "output4");
    EXPECT_EQ(row(2)[qktable::opuser], b.session.runId);
}

TEST_F(TableMap, AManagerTakesATableFromAStoppedTerminal) {
    transacted(a.store, [&] {
        // No terminal here has this run id, so no ordering screen will ever close and clear the
        // mark.
        a.store.update(qktable::table, {{qktable::opmark, 1}, {qktable::opuser, "GONE"}}, qktable::pkno == 3);
    });
    Clerk& clerk = openMap(a);
    clerk.expect("目前此桌GONE已在點餐中").click("Tablebtn3");
    EXPECT_TRUE(a.openings.empty());
    // The key names no table: it acts on the one just refused, and clears its mark once the
    // question is answered with yes.
    clerk.expect("目前此桌GONE已在點餐中,確定解除?", Answer::yes).keys("{Alt+R}");
    EXPECT_EQ(row(3)[qktable::opmark], 0);
    EXPECT_TRUE(a.map().timerRuns());
    // The cursor is still on table 3, so Enter opens it without another click.
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.formName(), "output4");
}

TEST_F(TableMap, TheArrowsChooseATableAndEnterOpensIt) {
    Clerk& clerk = openMap(a);
    // Opening and closing table 1 leaves the cursor on it, which gives the arrows a known start.
    clerk.click("Tablebtn1").keys("{Esc}");
    clerk.keys("{Right}{Right}");
    EXPECT_EQ(clerk.cursor(), "Tablebtn3");
    // Back from 3 to 1, then down to 10, the table placed below it.
    clerk.keys("{Left}{Left}{Down}");
    EXPECT_EQ(clerk.cursor(), "Tablebtn10");
    clerk.keys("{Enter}");
    ASSERT_EQ(clerk.formName(), "output4");
    // The last opening is taken, as the click on table 1 already made one.
    EXPECT_EQ(a.openings.back().key, "10");
}

TEST_F(TableMap, EveryRefusalStartsTheRefreshAgain) {
    transacted(a.store, [&] { a.store.update(qktable::table, {{qktable::nowcond, reserved}}, qktable::pkno == 3); });
    Clerk& clerk = openMap(a);
    clerk.expect("本桌保留中,無法執行點餐作業!").click("Tablebtn3");
    EXPECT_TRUE(a.openings.empty());
    EXPECT_TRUE(a.map().timerRuns());
    // Table 1 has no guests to move. The refusal also ends the command, so the next tap orders
    // again.
    clerk.keys("{Alt+4}").expect("本桌無點餐資料,不須執行換桌作業!").click("Tablebtn1");
    EXPECT_TRUE(a.map().timerRuns());
    EXPECT_EQ(a.map().command(), int(Command::order));
}

TEST_F(TableMap, GuestsMoveToAFreeTable) {
    dine(1, "T001");
    Clerk& clerk = openMap(a);
    EXPECT_THAT(clerk.text("Tablebtn1").toStdString(), testing::HasSubstr("用餐中"));
    clerk.keys("{Alt+4}").click("Tablebtn1");
    // Between the source and the target the timer stands still.
    EXPECT_FALSE(a.map().timerRuns());
    // The question comes with the second tap, and the rows are written after the yes.
    clerk.expect("確定換桌至2?", Answer::yes).expect("換桌完成!").click("Tablebtn2");
    EXPECT_EQ(row(2)[qktable::nowcond], dining);
    EXPECT_EQ(row(1)[qktable::nowcond], "");
    EXPECT_EQ(a.store.value(toutp::deskno, from(toutp::table).where(toutp::tradeno == "T001")), "2");
    EXPECT_THAT(clerk.text("Tablebtn2").toStdString(), testing::HasSubstr("3人"));
    EXPECT_EQ(a.map().command(), int(Command::order));
    EXPECT_TRUE(a.map().timerRuns());
}

TEST_F(TableMap, TablesJoinAMainTableAndAreClearedTogether) {
    Clerk& clerk = openMap(a);
    // Carrying out a merge is not on offer while the command is to order.
    EXPECT_FALSE(clerk.canUse("domerge"));
    // The first table tapped becomes the main one and the later ones join it. Nothing is bound
    // until Alt+Y.
    clerk.keys("{Alt+6}").click("Tablebtn1").click("Tablebtn2").click("Tablebtn3");
    clerk.keys("{Alt+Y}");
    for (int key : {2, 3}) {
        EXPECT_EQ(row(key)[qktable::tablebind], 1);
        // A member names its main table here.
        EXPECT_EQ(row(key)[qktable::btableno], "1");
    }
    EXPECT_EQ(row(1)[qktable::tablebind], 1);
    EXPECT_TRUE(a.map().timerRuns());

    // Clearing the main table picks its whole group.
    clerk.keys("{Alt+2}").click("Tablebtn1").expect("本桌已選入,不必重覆選取").click("Tablebtn2");
    clerk.keys("{Alt+Y}");
    for (int key : {1, 2, 3})
        EXPECT_EQ(row(key)[qktable::tablebind], 0);
}

TEST_F(TableMap, AMergedTableShowsItsMainTablesBarAndLights) {
    dine(1, "T001");
    transacted(a.store, [&] {
        // Table 2 is made narrower and left without a dining time. From its own row it would have
        // no bar, and the main table's share of 75 / 90 on its 60 points would give 50; the 83
        // below shows that share and length both come from table 1.
        a.store.update(qktable::table, {{qktable::tbwidth, 60}, {qktable::usetime, 0}}, qktable::pkno == 2);
    });
    Clerk& clerk = openMap(a);
    clerk.keys("{Alt+6}").click("Tablebtn1").click("Tablebtn2").keys("{Alt+Y}");
    ASSERT_EQ(row(2)[qktable::btableno], "1");
    // 75 of 90 minutes: past the first warning at 80%, and as long on the narrower table as on its main one.
    EXPECT_EQ(a.map().barLength(1), 83);
    EXPECT_EQ(a.map().barLength(2), 83);
    EXPECT_EQ(a.map().warnings(2), std::pair(true, false));
    EXPECT_EQ(a.map().warnings(3), std::pair(false, false));
    clerk.photograph("tablemap-merged");
}

TEST_F(TableMap, ASplitAddsTablesBesideTheMainTableAndItsUndoTakesThemAway) {
    Clerk& clerk = openMap(a);
    clerk.keys("{Alt+5}").click("Tablebtn4");
    ASSERT_EQ(clerk.formName(), "sptable");
    // The number of parts counts the main table, so 1 would split nothing; the range is 2 to 9.
    clerk.fill("parts", "1").expect("請輸入2到9桌").keys("{F3}");
    // Three parts keep table 4 and add two tables, stored under the keys 11 and 12.
    clerk.fill("parts", "3").expect("4拆桌作業完成!").keys("{F3}");
    ASSERT_EQ(clerk.formName(), "tablemap");
    EXPECT_EQ(row(11)[qktable::tableno], "4-2");
    EXPECT_EQ(row(12)[qktable::tableno], "4-3");
    EXPECT_TRUE(clerk.sees("Tablebtn11"));
    EXPECT_EQ(clerk.text("Tablebtn12"), "4-3 0人");
    EXPECT_TRUE(a.map().timerRuns());

    // One reserved table is enough to stop the whole undo, so neither of the added tables goes.
    transacted(a.store, [&] { a.store.update(qktable::table, {{qktable::nowcond, reserved}}, qktable::pkno == 12); });
    // On a table that is already split, the same command asks to undo the split and opens no form
    // for the parts.
    clerk.keys("{Alt+5}").expect("確定執行還原拆桌處理?", Answer::yes).expect("桌位4-3保留中無法取消拆桌!");
    clerk.click("Tablebtn4");
    EXPECT_TRUE(clerk.sees("Tablebtn12"));
    transacted(a.store, [&] { a.store.update(qktable::table, {{qktable::nowcond, QString()}}, qktable::pkno == 12); });
    clerk.keys("{Alt+5}").expect("確定執行還原拆桌處理?", Answer::yes).expect("桌位併桌已取消完成!");
    clerk.click("Tablebtn4");
    EXPECT_FALSE(clerk.sees("Tablebtn11"));
    EXPECT_FALSE(clerk.sees("Tablebtn12"));
    // The main table loses its mark too, so it can be split again.
    EXPECT_EQ(row(4)[qktable::zrmark], 0);
    EXPECT_TRUE(a.map().timerRuns());
}

TEST_F(TableMap, LayoutModeMovesAndRenamesATable) {
    transacted(a.store, [&] { a.store.update(qktable::table, {{qktable::nowcond, settled}}, qktable::pkno == 3); });
    Clerk& clerk = openMap(a);
    EXPECT_FALSE(clerk.sees("tbleft"));
    clerk.keys("{Alt+L}");
    EXPECT_FALSE(a.map().timerRuns());
    EXPECT_FALSE(clerk.canUse("savelayout"));
    // A table still waiting to be cleared is not taken for layout, and after the refusal there is
    // still nothing to save.
    clerk.expect("請先清桌後,再行點餐!").click("Tablebtn3");
    EXPECT_FALSE(clerk.canUse("savelayout"));
    clerk.click("Tablebtn2");
    EXPECT_EQ(clerk.text("tableno"), "2");
    // A step is 10 points. Table 2 starts at 120, so two steps right give 140, one down takes 10
    // to 20, and with Shift the width grows from 100 to 110.
    clerk.keys("{Ctrl+Right}{Ctrl+Right}{Ctrl+Down}{Ctrl+Shift+Right}");
    EXPECT_EQ(clerk.text("tbleft"), "140");
    EXPECT_EQ(clerk.text("tbwidth"), "110");
    clerk.fill("tablename", "窗邊").keys("{Alt+S}");
    const Row stored = row(2);
    EXPECT_EQ(stored[qktable::tablename], "窗邊");
    EXPECT_EQ(stored[qktable::tbleft], Decimal(140));
    EXPECT_EQ(stored[qktable::tbtop], Decimal(20));
    EXPECT_EQ(stored[qktable::tbwidth], Decimal(110));
    // Saving wrote the chosen table alone: table 1 is where it was.
    EXPECT_EQ(row(1)[qktable::tbleft], Decimal(10));
    EXPECT_EQ(clerk.text("Tablebtn2"), "2窗邊 0人");
    clerk.photograph("tablemap-layout");

    // Back to ordering, the map reads its tables again.
    clerk.keys("{Alt+1}");
    EXPECT_FALSE(clerk.sees("tbleft"));
    EXPECT_TRUE(a.map().timerRuns());
}

// Tiles at the size a new table takes, and at the lower size that tables once took: each shows its third line, a
// merged pair says so, and the cursor is marked on a free table; a digit is the command of its number.
TEST_F(TableMap, LowTilesShowTheirStateAMergedPairAndTheCursor) {
    dine(1, "T001");
    transacted(a.store, [&] {
        // The empty condition reaches all tables; table 2 is then put back to the height of a new
        // one, so both heights are on the map.
        a.store.update(qktable::table, {{qktable::tbwidth, 80}, {qktable::tbheight, 60}}, Condition());
        a.store.update(qktable::table, {{qktable::tbheight, 80}}, qktable::pkno == 2);
        a.store.update(qktable::table, {{qktable::nowcond, settled}, {qktable::intime, "11:00"}}, qktable::pkno == 2);
        // Bound without naming a table makes table 3 the main one of the pair; table 4, which
        // names it, is the member. Their texts below differ by that.
        a.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 3);
        a.store.update(qktable::table, {{qktable::tablebind, 1}, {qktable::btableno, "3"}}, qktable::pkno == 4);
    });
    Clerk& clerk = openMap(a);
    EXPECT_EQ(clerk.text("Tablebtn3"), "3 0人 併桌");
    EXPECT_EQ(clerk.text("Tablebtn4"), "4 0人 併入3");
    for (int key : {1, 2, 3, 4, 10}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(a.map().tile(key)->showsEveryLine());
    }
    // The map opens with the cursor on the area chooser, so a Tab is needed to reach the tiles
    // before the arrows move among them.
    clerk.keys("{Tab}");
    ASSERT_EQ(clerk.cursor(), "Tablebtn1");
    clerk.keys("{Down}");
    EXPECT_EQ(clerk.cursor(), "Tablebtn10");
    EXPECT_TRUE(a.map().tile(10)->showsCursor());
    EXPECT_FALSE(a.map().tile(1)->showsCursor());
    clerk.photograph("tablemap-low-tiles");

    // Up goes back to table 1, and the digit then picks the move command as Alt+4 does.
    clerk.keys("{Up}4");
    EXPECT_THAT(clerk.text("mode").toStdString(), testing::HasSubstr("換桌"));
    clerk.expect("確定換桌至10?", Answer::yes).expect("換桌完成!").click("Tablebtn1").click("Tablebtn10");
    EXPECT_EQ(row(10)[qktable::nowcond], dining);
}

TEST_F(TableMap, TheRefreshShowsWhatAnotherTerminalWrote) {
    Clerk& clerk = openMap(a);
    EXPECT_EQ(clerk.text("Tablebtn1"), "1 0人");
    Terminal b{path};
    transacted(b.store, [&] {
        b.store.update(qktable::table, {{qktable::nowcond, dining}, {qktable::intime, "12:00"}, {qktable::inpeople, 4}},
                       qktable::pkno == 1);
        b.store.update(qktable::table, {{qktable::nowcond, dining}, {qktable::intime, "12:30"}, {qktable::usetime, 30}},
                       qktable::pkno == 2);
    });
    // The other terminal's rows are stored by now, but the tile still shows what was last read.
    EXPECT_EQ(a.map().barLength(1), 0);
    a.map().reload();
    EXPECT_EQ(clerk.text("Tablebtn1"), "1 12:00 4人 用餐中");
    // 75 of 90 minutes along the tile's 100 points; 45 of 30 reach half as far again past the tile.
    EXPECT_EQ(a.map().barLength(1), 83);
    EXPECT_EQ(a.map().barLength(2), 150);
    clerk.photograph("tablemap-dining");
}

TEST_F(TableMap, TheAreaChooserShowsAnotherAreasTables) {
    // Area B has a table with key 1 as well: a key is unique within its area, and the tile's name
    // Tablebtn1 is used again for it.
    a.add(qktable::table, {{qktable::areano, "B"},
                           {qktable::pkno, 1},
                           {qktable::tableno, "B1"},
                           {qktable::tbwidth, 100},
                           {qktable::tbheight, 80}});
    Clerk& clerk = openMap(a);
    EXPECT_EQ(clerk.cursor(), "areano");
    // The chooser has the cursor when the map opens, so Down steps from area A to B and the tiles
    // follow.
    clerk.keys("{Down}");
    EXPECT_EQ(clerk.text("Tablebtn1"), "B1 0人");
    EXPECT_FALSE(clerk.sees("Tablebtn2"));
    clerk.photograph("tablemap");
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
