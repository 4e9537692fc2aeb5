/*
 * Drives the table service against a SQLite file: each test taps tables under a numbered command
 * and reads the rows back. Command 0 opens a table for ordering, 1 picks tables to clear, 2 picks
 * tables to reserve, 3 moves guests, 4 splits a table or undoes a split, and 5 merges tables. The
 * MapChoice passed with a tap carries sources and picks on to the next, so the order of taps
 * matters. Message boxes are scripted before the call that shows them. Further terminals have
 * their own store and session, and meet the first through the rows of the shared file.
 */
#include "core/settings/dining_tables.h"
#include "core/settings/system.h"
#include "salesdocs/touch_tables/table_service.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// A second workstation on the same file.
struct Terminal {
    explicit Terminal(const QString& path, const QDir& folder)
        : store(Store::open(path)), session(folder, settings, store, prompter) {}
    Settings settings;
    Store store;
    ScriptedPrompter prompter;
    // Declared last because members are initialised in declaration order, and the session's
    // initialiser takes the settings, the store and the prompter.
    Session session;
};

/// Area A of a restaurant, on a file that two terminals share.
struct Area {
    // The service is already built on the firm's session when this body runs, so the shared file
    // is assigned into the existing store object instead of being given to a new one.
    Area() {
        path = firm.folder.filePath("tables.sqlite");
        QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path);
        firm.store = Store::open(path);
        // Key 10 is the highest and equals the area's imaxno below, so the first table that a
        // split adds gets 11. The gap from 5 to 9 leaves key 7 for the cases that tap a table
        // without a row.
        for (int key : {1, 2, 3, 4, 10})
            table(key);
        firm.add(qkarea::table, {{qkarea::areano, "A"}, {qkarea::imaxno, 10}});
        firm.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
        firm.session.user.code = "U1";
        // With verification off, a tap opens the table at once, and the salesperson comes from the
        // user's own row: U1 gives S1.
        firm.settings.set(setting::tableOpeningVerified, false);
    }
    // The table number is the key as text, which lets dine and the slip checks derive one from the
    // other. The 90 in usetime is there for the split test, which expects it again on an added
    // table.
    void table(int key, std::vector<std::pair<ColumnDef, Value>> values = {}) {
        values.insert(values.begin(), {{qktable::areano, "A"},
                                       {qktable::pkno, key},
                                       {qktable::tableno, QString::number(key)},
                                       {qktable::line_no, key},
                                       {qktable::usetime, 90}});
        firm.add(qktable::table, values);
    }
    // Queries the file at each call, so a check after a tap sees what was stored and not what a
    // Row fetched earlier still holds.
    Row row(int key, Store* store = nullptr) {
        return (store ? *store : firm.store)
            .firstOrBlank(from(qktable::table).where(qktable::areano == "A" && qktable::pkno == key));
    }
    // Puts a table in the condition that ordering leaves behind: the state and figures on its row,
    // and a slip tied to it through deskno. A move needs both, since it carries the figures over
    // and points the slip at the new table.
    void dine(int key, const QString& slip) {
        transacted(firm.store, [&] {
            firm.store.update(qktable::table,
                              {{qktable::nowcond, dining},
                               {qktable::intime, "12:00"},
                               {qktable::inpeople, 3},
                               {qktable::tamount, 300},
                               {qktable::prncond, 1}},
                              qktable::pkno == key);
        });
        firm.add(toutp::table, {{toutp::tradeno, slip}, {toutp::deskno, QString::number(key)}});
    }
    // Changes the state alone, without guests, amount or slip. An empty text makes the table free.
    void state(int key, const QString& text) {
        transacted(firm.store, [&] {
            firm.store.update(qktable::table, {{qktable::nowcond, text}}, qktable::pkno == key);
        });
    }
    // Sets the command afresh, because the service changes map.command itself, for example back to
    // 0 after a move. The rest of the map stays, so a second tap continues what the first began.
    After tap(int command, int key) {
        map.command = command;
        return service.tap(map, key);
    }

    TestFirm firm;
    QString path;
    // A fixed time makes the opening time predictable: 12:30 here is the "12:30" that the first
    // test expects.
    Clock clock = [] { return QDateTime(QDate(2026, 12, 29), QTime(12, 30)); };
    // Needs the firm and the clock declared above it, as its initialiser uses both.
    TableService service{firm.session, "A", clock};
    MapChoice map;
};

// Area is kept apart from the test fixture so that the refusal test can build a new one for each
// of its cases.
struct Tables : testing::Test, Area {};

// Opening

TEST_F(Tables, ASecondTerminalIsRefusedATableThatTheFirstHolds) {
    const After first = tap(0, 2);
    ASSERT_TRUE(first.opening);
    EXPECT_EQ(first.opening->table, "2");
    EXPECT_EQ(first.opening->time, "12:30");
    EXPECT_EQ(first.opening->salesperson, "S1");
    // The map's refresh stays stopped while the ordering screen is open; closed starts it again.
    EXPECT_FALSE(first.restartsTimer);
    EXPECT_EQ(row(2)[qktable::opmark], 1);
    // The hold is a mark and the holder's host name on the row, which is how another terminal can
    // tell whose it is. The two services need different hosts, or the second tap would pass for
    // the holder's own.
    EXPECT_EQ(row(2)[qktable::opuser], service.host);

    Terminal other(path, QDir(firm.folder.path()));
    other.settings.set(setting::tableOpeningVerified, true);
    TableService second(other.session, "A", clock);
    // Replaces the verification screen. This terminal's session has no user code, so S2 and shift
    // B can only come from here.
    second.verify = [](const QString&) { return Staff{"S2", "B"}; };
    MapChoice map2;
    other.prompter.expect("目前此桌" + service.host + "已在點餐中");
    const After refused = second.tap(map2, 2);
    EXPECT_FALSE(refused.opening);
    EXPECT_TRUE(refused.restartsTimer);
    EXPECT_EQ(row(2)[qktable::opuser], service.host);

    // The terminal that holds it opens it again; once it lets go, the other may take it.
    EXPECT_TRUE(tap(0, 2).opening);
    EXPECT_TRUE(service.closed(2).restartsTimer);
    EXPECT_EQ(row(2)[qktable::opmark], 0);
    const After taken = second.tap(map2, 2);
    ASSERT_TRUE(taken.opening);
    EXPECT_EQ(taken.opening->salesperson, "S2");
    EXPECT_EQ(taken.opening->shift, "B");
    EXPECT_EQ(row(2)[qktable::opuser], second.host);
    // The roles are now reversed: the first terminal is refused by the same rule, with the second
    // one's host in the message.
    firm.prompter.expect("目前此桌" + second.host + "已在點餐中");
    EXPECT_FALSE(tap(0, 2).opening);
}

// Closing is tied to the holder: closed(3) on a row that names another host must leave that name
// in place, or a late close would free a table where someone else is ordering.
TEST_F(Tables, ATerminalLetsGoOnlyOfWhatItHolds) {
    transacted(firm.store, [&] {
        firm.store.update(qktable::table, {{qktable::opmark, 1}, {qktable::opuser, "OTHER"}}, qktable::pkno == 3);
    });
    service.closed(3);
    EXPECT_EQ(row(3)[qktable::opuser], "OTHER");
}

// Unlike closed, release may lift another host's hold, so it has two gates. Without the remove
// right it refuses before asking; with the right it asks, and only a yes resets the mark. The row
// is checked after each step.
TEST_F(Tables, OnlyAUserWhoMayRemoveOrdersTakesATableFromAStoppedTerminal) {
    transacted(firm.store, [&] {
        firm.store.update(qktable::table, {{qktable::opmark, 1}, {qktable::opuser, "GONE"}}, qktable::pkno == 3);
    });
    firm.settings.set(setting::userRights, true);
    // The right is looked up in cell {5, 1}. All the others are granted, which shows that the
    // missing remove right alone causes the refusal.
    firm.session.user.cellRights[{5, 1}] = Rights().without(Right::remove);
    firm.prompter.expect("使用權限不足");
    EXPECT_TRUE(service.release(3).restartsTimer);
    EXPECT_EQ(row(3)[qktable::opmark], 1);

    firm.session.user.cellRights[{5, 1}] = Rights();
    firm.prompter.expect("目前此桌GONE已在點餐中,確定解除?", Answer::no);
    service.release(3);
    EXPECT_EQ(row(3)[qktable::opmark], 1);
    firm.prompter.expect("目前此桌GONE已在點餐中,確定解除?", Answer::yes);
    service.release(3);
    EXPECT_EQ(row(3)[qktable::opmark], 0);
    EXPECT_TRUE(tap(0, 3).opening);
}

// A group is bound by tablebind, which holds the main table's key on the main table too; the
// members also carry its number in btableno. Only table 1 is dined at, so the state on 2 and 10
// must have been copied by closed(1). Table 3, which is unbound, stays blank.
TEST_F(Tables, AMergedGroupShowsWhatItsMainTableShowsOnceTheOrderingScreenCloses) {
    transacted(firm.store, [&] {
        firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 1);
        firm.store.update(qktable::table, {{qktable::tablebind, 1}, {qktable::btableno, "1"}},
                          qktable::pkno == 2 || qktable::pkno == 10);
    });
    ASSERT_TRUE(tap(0, 1).opening);
    dine(1, "T1");
    service.closed(1);
    for (int key : {2, 10}) {
        EXPECT_EQ(row(key)[qktable::nowcond], dining);
        EXPECT_EQ(row(key)[qktable::tamount], 300);
        EXPECT_EQ(row(key)[qktable::intime], "12:00");
    }
    EXPECT_EQ(row(3)[qktable::nowcond], "");
}

// Every refusal starts the map's refresh again.

TEST_F(Tables, EveryRefusalRestartsTheMap) {
    struct Case {
        const char* what;
        std::function<void(Area&)> arrange;
        int command;
        int table;
        QString message;
        // The command that the map must hold after the refusal. Refused picks and merges keep
        // theirs, so the user can tap another table; refused moves and splits fall back to 0,
        // except that tapping an added table to undo a split keeps 4.
        int commandAfter;
    };
    const auto none = [](Area&) {};
    // Plays the first half of a move: table 1 has guests and is chosen as the source. The case's
    // own tap on table 2 is then taken as the target and gets the target's messages.
    const auto moving = [](Area& t) {
        t.dine(1, "T1");
        t.map.command = 3;
        t.service.tap(t.map, 1);
    };
    // Makes table 1 the main table, so that the case's tap on table 2 is checked as a member.
    const auto merging = [](Area& t) {
        t.map.command = 5;
        t.service.tap(t.map, 1);
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, std::function<void(Area&)> arrange, int command, int table,
                         const QString& message, int commandAfter) {
        cases.push_back({what, std::move(arrange), command, table, message, commandAfter});
    };
    add(
        "settled", [](Area& t) { t.state(2, settled); }, 0, 2, "請先清桌後,再行點餐!", 0);
    add(
        "reserved order", [](Area& t) { t.state(2, reserved); }, 0, 2, "本桌保留中,無法執行點餐作業!", 0);
    add(
        "not verified",
        [](Area& t) {
            t.firm.settings.set(setting::tableOpeningVerified, true);
            // An empty Staff is what a cancelled or failed verification amounts to: without a
            // salesperson the table is not opened.
            t.service.verify = [](const QString&) { return Staff{}; };
        },
        0, 2, "請輸入正確的資訊", 0);
    add(
        "picked twice",
        [](Area& t) {
            // Picks table 2 once beforehand. Only command 1 is shown to refuse a repeat; under 2
            // and 5 a repeated tap is simply added to the picks.
            t.map.command = 1;
            t.service.tap(t.map, 2);
        },
        1, 2, "本桌已選入,不必重覆選取", 1);
    add(
        "reserved source", [](Area& t) { t.state(2, reserved); }, 3, 2, "本桌保留中,無法執行換桌作業!", 0);
    add(
        "merged source",
        [](Area& t) {
            transacted(t.firm.store, [&] {
                // A non-zero tablebind is enough to count as merged; btableno stays blank here.
                t.firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 2);
            });
        },
        3, 2, "本桌已併桌,無法執行換桌作業!", 0);
    add("no slip", none, 3, 2, "本桌無點餐資料,不須執行換桌作業!", 0);
    add(
        "target in use",
        [&](Area& t) {
            // The source must be chosen before table 2 is occupied or bound, as the tap would
            // otherwise be judged as a source.
            moving(t);
            t.dine(2, "T2");
        },
        3, 2, "本桌不是空桌,無法執行換桌作業,請重新點選", 0);
    add(
        "target merged",
        [&](Area& t) {
            moving(t);
            transacted(t.firm.store, [&] {
                t.firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 2);
            });
        },
        3, 2, "本桌已併桌,無法執行換桌作業,請重新點選", 0);
    add(
        "merge main reserved", [](Area& t) { t.state(2, reserved); }, 5, 2, "本桌保留中無法執行併桌作業,請重新選擇", 5);
    add(
        "merge member in use",
        [&](Area& t) {
            merging(t);
            t.dine(2, "T2");
        },
        5, 2, "本桌用餐中無法執行併桌作業,請重新選擇", 5);
    // Key 7 has no row, as when a table was taken away while a map still showed it.
    add("merge gone", none, 5, 7, "本桌已撤桌無法執行併桌作業,請重新選擇", 5);
    add(
        "merge merged",
        [](Area& t) {
            transacted(t.firm.store, [&] {
                t.firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 2);
            });
        },
        5, 2, "本桌已併桌,無法再執行併桌作業,請重新選擇", 5);
    add("split gone", none, 4, 7, "本桌已撤桌無法執行拆桌作業,請重新選擇", 0);
    add(
        "split merged",
        [](Area& t) {
            transacted(t.firm.store, [&] {
                t.firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 2);
            });
        },
        4, 2, "本桌已併桌,無法再執行拆桌作業,請重新選擇", 0);
    add(
        "split reserved", [](Area& t) { t.state(2, reserved); }, 4, 2, "本桌保留中,無法執行拆桌作業,請重新選擇", 0);
    // An empty optional from divide means that the user gave up the layout; a list of tables means
    // a split.
    add(
        "split abandoned", [](Area& t) { t.service.divide = [](const Row&) { return std::nullopt; }; }, 4, 2,
        "放棄拆桌作業", 0);
    add(
        "undo in use",
        [](Area& t) {
            transacted(t.firm.store, [&] {
                // A split main table: zrmark is set, and mpkno and tablebind hold its own key. The
                // zrmark turns the tap into an undo, so the guests are what stops it, not the
                // refusal for merged tables, although tablebind is 2.
                t.firm.store.update(qktable::table,
                                    {{qktable::zrmark, 1}, {qktable::mpkno, 2}, {qktable::tablebind, 2}},
                                    qktable::pkno == 2);
            });
            t.dine(2, "T2");
        },
        4, 2, "本桌用餐中,無法取消拆桌作業,請重新選擇", 0);
    add(
        "undo on an added table",
        [](Area& t) {
            transacted(t.firm.store, [&] {
                // Here mpkno is 1 on table 2, so the row belongs to main table 1, and only the
                // main table can start the undo.
                t.firm.store.update(qktable::table, {{qktable::zrmark, 1}, {qktable::mpkno, 1}}, qktable::pkno == 2);
            });
        },
        4, 2, "還原拆桌請點選主桌,請重新選擇", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Area for each case keeps rows, picks and scripted messages from leaking into the
        // next.
        Area t;
        c.arrange(t);
        t.firm.prompter.expect(c.message);
        // Set after arranging, since an arrangement may have tapped under a command and the
        // service may have changed it.
        t.map.command = c.command;
        const After after = t.service.tap(t.map, c.table);
        EXPECT_TRUE(after.restartsTimer);
        EXPECT_FALSE(after.opening);
        EXPECT_EQ(t.map.command, c.commandAfter);
    }
}

// The selection lives in the caller's variable, which select reads and updates. From 0 only the
// new table is marked; from 2 to 3 the old mark is taken off as well. A refusal returns no marks
// and leaves the variable at 3.
TEST_F(Tables, ALayoutTapSelectsTheTableUnlessItsBillIsPaid) {
    int selected = 0;
    EXPECT_THAT(service.select(2, selected).marks, ElementsAre(Pair(2, Mark::layout)));
    EXPECT_THAT(service.select(3, selected).marks, ElementsAre(Pair(2, Mark::none), Pair(3, Mark::layout)));
    EXPECT_EQ(selected, 3);
    state(4, settled);
    firm.prompter.expect("請先清桌後,再行點餐!");
    EXPECT_TRUE(service.select(4, selected).marks.empty());
    EXPECT_EQ(selected, 3);
}

// Moving

TEST_F(Tables, AMoveCarriesTheGuestsAndTheirSlipInOneStep) {
    dine(1, "T1");
    // A bystander on table 10, whose number begins with that of table 1. Its slip must stay at
    // "10", so the move has to match the whole table number.
    firm.add(toutp::table, {{toutp::tradeno, "T9"}, {toutp::deskno, "10"}});
    const After chosen = tap(3, 1);
    // With the source chosen the move is half done, so the refresh is not started yet.
    EXPECT_FALSE(chosen.restartsTimer);
    EXPECT_THAT(chosen.marks, ElementsAre(Pair(1, Mark::chosen)));
    EXPECT_EQ(map.moveSlip, "T1");
    firm.prompter.expect("確定換桌至3?", Answer::yes);
    firm.prompter.expect("換桌完成!");
    const After done = service.tap(map, 3);
    EXPECT_TRUE(done.restartsTimer);
    EXPECT_THAT(done.cleared, ElementsAre(1));
    EXPECT_EQ(map.command, 0);
    EXPECT_EQ(map.moveSource, 0);
    EXPECT_EQ(row(1)[qktable::nowcond], "");
    EXPECT_EQ(row(1)[qktable::tamount], 0);
    EXPECT_EQ(row(3)[qktable::nowcond], dining);
    EXPECT_EQ(row(3)[qktable::inpeople], 3);
    EXPECT_EQ(row(3)[qktable::prncond], 1);
    // The slip itself stays and only its deskno changes, from "1" to "3".
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table).where(toutp::tradeno == "T1")), "3");
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table).where(toutp::tradeno == "T9")), "10");
}

/// Lets another terminal in while the question is on the screen.
struct Interrupted : ScriptedPrompter {
    Answer show(const Box& box) override {
        // The callback is emptied before it runs, so it runs once, even if another question
        // appears. It finishes before the answer is returned, which places it between the
        // service's first look at the target and its writes.
        if (box.kind == BoxKind::yesNo && meanwhile)
            std::exchange(meanwhile, {})();
        return ScriptedPrompter::show(box);
    }
    std::function<void()> meanwhile;
};

// The target is free when the question appears and taken when the yes arrives, so the service has
// to check it again after the answer. Both tables and the slip must then be as they were: 300 on
// table 1, 50 on table 3.
TEST_F(Tables, AMoveToATableThatAnotherTerminalOpenedMeanwhileChangesNothing) {
    dine(1, "T1");
    Interrupted prompter;
    Session session(QDir(firm.folder.path()), firm.settings, firm.store, prompter);
    TableService waiter(session, "A", clock);
    map.command = 3;
    waiter.tap(map, 1);
    prompter.meanwhile = [&] {
        Terminal other(path, QDir(firm.folder.path()));
        // Written through a second connection. SQLite lets one writer in at a time, so this works
        // only if the service holds no write transaction while its question is open.
        transacted(other.store, [&] {
            other.store.update(qktable::table, {{qktable::nowcond, dining}, {qktable::tamount, 50}},
                               qktable::pkno == 3);
        });
    };
    prompter.expect("確定換桌至3?", Answer::yes);
    prompter.expect("本桌不是空桌,無法執行換桌作業,請重新點選");
    EXPECT_TRUE(waiter.tap(map, 3).restartsTimer);
    EXPECT_EQ(row(1)[qktable::nowcond], dining);
    EXPECT_EQ(row(1)[qktable::tamount], 300);
    EXPECT_EQ(row(3)[qktable::tamount], 50);
    EXPECT_EQ(firm.store.value(toutp::deskno, from(toutp::table).where(toutp::tradeno == "T1")), "1");
}

TEST_F(Tables, ANoToTheMoveForgetsTheSource) {
    dine(1, "T1");
    tap(3, 1);
    firm.prompter.expect("確定換桌至3?", Answer::no);
    EXPECT_TRUE(service.tap(map, 3).restartsTimer);
    // With the source back at 0, the next tap under command 3 chooses a source again.
    EXPECT_EQ(map.moveSource, 0);
    EXPECT_EQ(row(1)[qktable::nowcond], dining);
}

// Merging

TEST_F(Tables, TablesJoinAMainTableAndTakeItsState) {
    EXPECT_THAT(tap(5, 1).marks, ElementsAre(Pair(1, Mark::chosen)));
    EXPECT_THAT(service.tap(map, 2).marks, ElementsAre(Pair(2, Mark::member)));
    // Table 10 is picked twice and the main table is picked as its own member. The taps accept
    // both, so mergePicked has to cope with them.
    service.tap(map, 10);
    service.tap(map, 10);
    service.tap(map, 1);
    EXPECT_THAT(map.picked, ElementsAre(2, 10, 10, 1));
    // The guests arrive after the picking, so the members must take the state that the main table
    // has when the merge is carried out.
    dine(1, "T1");
    const After done = service.mergePicked(map);
    EXPECT_TRUE(done.restartsTimer);
    EXPECT_EQ(row(1)[qktable::tablebind], 1);
    for (int key : {2, 10}) {
        EXPECT_EQ(row(key)[qktable::tablebind], 1);
        EXPECT_EQ(row(key)[qktable::btableno], "1");
        EXPECT_EQ(row(key)[qktable::nowcond], dining);
    }
    EXPECT_EQ(row(3)[qktable::tablebind], 0);
    EXPECT_EQ(map.mergeMain, "");

    // Once its order is settled, clearing the main table takes its whole group, and frees it.
    transacted(firm.store, [&] { firm.store.remove(toutp::table, toutp::tradeno == "T1"); });
    map.command = 1;
    // Tapping the main table alone picks 1, 2 and 10, the members being found through their
    // binding.
    service.tap(map, 1);
    EXPECT_THAT(map.picked, ElementsAre(1, 2, 10));
    service.clearPicked(map);
    for (int key : {1, 2, 10}) {
        EXPECT_EQ(row(key)[qktable::tablebind], 0);
        EXPECT_EQ(row(key)[qktable::nowcond], "");
        EXPECT_EQ(row(key)[qktable::btableno], "");
    }
}

// Table 2 could still join, but table 3 was taken after it was picked. The merge is all or
// nothing, so neither the main table nor table 2 may be bound.
TEST_F(Tables, AMergeWhoseMemberWasTakenMeanwhileJoinsNone) {
    tap(5, 1);
    service.tap(map, 2);
    service.tap(map, 3);
    dine(3, "T3");
    firm.prompter.expect("併桌的桌位已有變動,請重新選擇");
    EXPECT_TRUE(service.mergePicked(map).restartsTimer);
    EXPECT_EQ(row(1)[qktable::tablebind], 0);
    EXPECT_EQ(row(2)[qktable::tablebind], 0);
}

// Table 2 is occupied and table 1 is picked twice. Reserving passes over the occupied one without
// a message, tolerates the repeat, and empties the picks.
TEST_F(Tables, ReservingTakesOnlyFreeTables) {
    dine(2, "T2");
    tap(2, 1);
    service.tap(map, 2);
    service.tap(map, 1);
    EXPECT_THAT(map.picked, ElementsAre(1, 2, 1));
    service.reservePicked(map);
    EXPECT_EQ(row(1)[qktable::nowcond], reserved);
    EXPECT_EQ(row(2)[qktable::nowcond], dining);
    EXPECT_TRUE(map.picked.isEmpty());
}

// Splitting

TEST_F(Tables, ASplitAddsTablesWithKeysAfterTheHighestEverGivenAndItsUndoTakesThemAway) {
    dine(2, "T2");
    service.divide = [](const Row& main) {
        EXPECT_EQ(main[qktable::tableno], "2");
        // The entry with the main table's own number gives it its new place, so its acttop becomes
        // 10. The other two become new rows with the keys 10 + 1 and 10 + 2, and imaxno moves on
        // to 12.
        return std::vector<SplitTable>{
            {"2", 10, 20, 30, 40, 0}, {"2-1", 50, 60, 30, 40, 7}, {"2-2", 90, 60, 30, 40, 8}};
    };
    firm.prompter.expect("2拆桌作業完成!");
    const After split = tap(4, 2);
    EXPECT_TRUE(split.restartsTimer);
    EXPECT_THAT(split.added, ElementsAre(11, 12));
    EXPECT_EQ(map.command, 0);
    EXPECT_EQ(firm.store.value(qkarea::imaxno, from(qkarea::table)), 12);
    const Row main = row(2);
    EXPECT_EQ(main[qktable::zrmark], 1);
    EXPECT_EQ(main[qktable::tablebind], 2);
    EXPECT_EQ(main[qktable::acttop], 10);
    // The guests stay at the main table; the added tables start free.
    EXPECT_EQ(main[qktable::nowcond], dining);
    const Row added = row(12);
    EXPECT_EQ(added[qktable::tableno], "2-2");
    EXPECT_EQ(added[qktable::mpkno], 2);
    EXPECT_EQ(added[qktable::sonmark], 1);
    EXPECT_EQ(added[qktable::tbpamt], 8);
    EXPECT_EQ(added[qktable::line_no], 12);
    EXPECT_EQ(added[qktable::usetime], 90);
    EXPECT_EQ(added[qktable::nowcond], "");

    // Another terminal splitting in the same area goes on after these keys.
    Terminal other(path, QDir(firm.folder.path()));
    TableService second(other.session, "A", clock);
    second.divide = [](const Row&) { return std::vector<SplitTable>{{"4-1", 0, 0, 10, 10, 0}}; };
    other.prompter.expect("4拆桌作業完成!");
    MapChoice map2{.command = 4};
    // The key comes from the file and not from this terminal's memory: imaxno is 12 by now, so the
    // new table gets 13.
    EXPECT_THAT(second.tap(map2, 4).added, ElementsAre(13));

    // Undo waits for the main table to be free, and then removes the tables that it added.
    transacted(firm.store, [&] {
        firm.store.update(qktable::table, {{qktable::nowcond, QString()}, {qktable::intime, QString()}},
                          qktable::pkno == 2);
    });
    firm.prompter.expect("確定執行還原拆桌處理?", Answer::yes);
    firm.prompter.expect("桌位併桌已取消完成!");
    const After undone = tap(4, 2);
    EXPECT_THAT(undone.removed, testing::UnorderedElementsAre(11, 12));
    EXPECT_THAT(undone.cleared, ElementsAre(2));
    // An undo leaves command 4 in force, whereas a split sets it to 0.
    EXPECT_EQ(map.command, 4);
    EXPECT_FALSE(firm.store.any(from(qktable::table).where(qktable::mpkno == 2 && qktable::pkno != 2)));
    EXPECT_EQ(row(2)[qktable::zrmark], 0);
    EXPECT_EQ(row(2)[qktable::tablebind], 0);
    EXPECT_EQ(row(2)[qktable::acttop], 0);
    // Table 13 belongs to main table 4, so undoing the split of table 2 must not remove it.
    EXPECT_EQ(row(13)[qktable::mpkno], 4);
    // The counter does not go back, so 11 and 12 are not given out again.
    EXPECT_EQ(firm.store.value(qkarea::imaxno, from(qkarea::table)), 13);
}

// The main table is free, so the tap gets as far as the question; the added table 11 is checked
// after the yes. The message names that table and its state, and the group stays split.
TEST_F(Tables, AnUndoIsRefusedWhileAnyTableOfTheGroupIsNotFree) {
    service.divide = [](const Row&) {
        return std::vector<SplitTable>{{"2", 0, 0, 10, 10, 0}, {"2-1", 0, 10, 10, 10, 0}};
    };
    firm.prompter.expect("2拆桌作業完成!");
    tap(4, 2);
    for (const QString& held : {dining, settled, reserved}) {
        SCOPED_TRACE(held.toStdString());
        state(11, held);
        firm.prompter.expect("確定執行還原拆桌處理?", Answer::yes);
        firm.prompter.expect("桌位2-1" + held + "無法取消拆桌!");
        EXPECT_TRUE(tap(4, 2).restartsTimer);
        EXPECT_EQ(row(11)[qktable::nowcond], held);
        EXPECT_EQ(row(2)[qktable::zrmark], 1);
    }
}

TEST_F(Tables, ASplitInAnAreaWithoutItsRowStartsTheAreasKeys) {
    // An empty condition matches every row, so the area loses its counter. The key must then come
    // from the highest table present, 10, giving 11, and the split writes the area's row anew with
    // that number.
    transacted(firm.store, [&] { firm.store.remove(qkarea::table, Condition()); });
    service.divide = [](const Row&) { return std::vector<SplitTable>{{"1-1", 0, 0, 10, 10, 0}}; };
    firm.prompter.expect("1拆桌作業完成!");
    EXPECT_THAT(tap(4, 1).added, ElementsAre(11));
    EXPECT_EQ(firm.store.value(qkarea::imaxno, from(qkarea::table).where(qkarea::areano == "A")), 11);
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
