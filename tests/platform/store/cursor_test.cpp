/*
 * Checks a cursor, which holds rows in memory, collects changes to them and sends these to the
 * store with writeBack. The fixture fills three slips and reads them; tests then change the
 * cursor, let other writes reach the table behind its back, and compare the table with what the
 * cursor still holds. Others roll transactions back around a write, step from row to row, or read
 * page by page. The last test counts SQLite's instructions to show that a step does not read the
 * whole table.
 */
#include "platform/store/sample_tables.h"

#include "platform/store/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <deque>

namespace qnvex::sample {
namespace {

using Reason = StoreError::Reason;

struct Cursors : BothStores {
    // Creating the cursor reads nothing yet, so it can stand here before prepare fills the table;
    // requery then loads the rows.
    Cursor slips{store, from(slip::table).orderBy({slip::no})};

    void prepare() override {
        fill(store, slip::table, {{"A", "one"}, {"B", "two"}, {"C", "three"}});
        slips.requery();
    }

    // Reads the table afresh, past the cursor, so it shows what was really written.
    QString stored(const ColumnDef& column = slip::no) { return listed(store.fetch(from(slip::table)), column); }
};
ON_BOTH_STORES(Cursors);

TEST_P(Cursors, WritesDeletesBeforeInsertsAndOnlyChangedColumns) {
    // The new row takes the number of the row removed next; inserted before that deletion, the two
    // would stand in the table together.
    slips.append().set(slip::no, "A").set(slip::name, "new");
    slips.remove(0);
    slips.sort({descending(slip::no)});
    slips[0].set(slip::amount, 5);
    // Someone else changes the name of C while the cursor changed its amount. The checked write
    // passes, and both changes survive.
    transacted(store, [&] { store.update(slip::table, {{slip::name, "theirs"}}, slip::no == "C"); });
    EXPECT_EQ(slips.original(0)->value("name"), "three");
    // A row that was never stored has no original.
    EXPECT_EQ(slips.original(2), nullptr);

    slips.writeBack(Cursor::Write::checked);

    EXPECT_EQ(stored(slip::name), "two theirs new");
    EXPECT_EQ(stored(slip::amount), "0 5 0");
    EXPECT_FALSE(slips.isChanged());
    EXPECT_EQ(slips[2].id(), 4);
}

TEST_P(Cursors, Conflicts) {
    slips[0].set(slip::name, "ours");
    transacted(store, [&] { store.update(slip::table, {{slip::name, "theirs"}}, slip::no == "A"); });
    // Here both sides changed the same column, which the checked write refuses and the forced one
    // overwrites.
    EXPECT_THAT([&] { slips.writeBack(Cursor::Write::checked); }, failsAs(Reason::conflict));
    slips.writeBack(Cursor::Write::forced);
    EXPECT_EQ(stored(slip::name), "ours two three");

    slips[1].set(slip::name, "lost");
    slips.remove(0);
    transacted(store, [&] { store.remove(slip::table, slip::no == "B"); });
    EXPECT_THAT([&] { slips.writeBack(); }, failsAs(Reason::conflict));
    // B is gone, so its update fails; the deletion of A asked for in the same call must not remain
    // either.
    EXPECT_EQ(stored(), "A C");
    slips.revert();
    EXPECT_EQ(listed(slips, slip::name), "ours two three");
}

TEST_P(Cursors, KeepsWhatWasTypedThroughARollback) {
    slips.remove(0);
    slips.append().set(slip::no, "D");
    for (const bool readAgain : {false, true}) {
        {
            // Leaving the block without a commit rolls the write back. The cursor must then count
            // its deletion and its new row as unwritten again, so the new row's id returns to 0.
            const Transaction dropped(store);
            slips.writeBack();
            if (readAgain)
                slips.first();
        }
        EXPECT_EQ(stored(), "A B C");
        EXPECT_EQ(listed(slips, slip::no), "B C D");
        EXPECT_EQ(slips[2].id(), 0);
    }

    Transaction transaction(store);
    slips.writeBack();
    slips[2].set(slip::no, "E");
    {
        // An inner transaction dropped within an open one: the change from D to E is undone and
        // has to be written again.
        const Transaction dropped(store);
        slips.writeBack();
    }
    slips.writeBack();
    // The write is done, yet the rows count as changed until the outer transaction commits, since
    // it could still roll back.
    EXPECT_TRUE(slips.isChanged());
    {
        // This cursor is gone before the commit, which must manage without it and still keep its
        // row F.
        Cursor shortLived(store, from(slip::table));
        shortLived.append().set(slip::no, "F");
        shortLived.writeBack();
    }
    transaction.commit();
    EXPECT_EQ(stored(), "B C E F");
    EXPECT_FALSE(slips.isChanged());
}

TEST_P(Cursors, AReadOnlyViewChangesInMemoryAlone) {
    const ViewDef view{.table = &slip::table};
    Cursor picker(store, from(view));
    picker.requery();
    // Every row is removed and a blank one added, yet writeBack leaves the table as it was.
    picker.removeIf([](const Row&) { return true; });
    picker.append();
    picker.writeBack();
    EXPECT_EQ(stored(), "A B C");
}

TEST_P(Cursors, StepsFromARowThatIsGoneOrNew) {
    ASSERT_TRUE(slips.seek(slip::no == "B"));
    slips.remove(0);
    slips.writeBack();
    // B is no longer in the table, so the step goes by the place it had and finds C.
    ASSERT_TRUE(slips.next());
    EXPECT_FALSE(slips.next());
    EXPECT_EQ(listed(slips, slip::no), "C");

    slips.clear();
    slips.append().set(slip::no, "B2");
    slips.writeBack();
    // B2 was just inserted and sorts between B's old place and C, so the row before it is A.
    ASSERT_TRUE(slips.previous());
    EXPECT_EQ(listed(slips, slip::no), "A");
}

TEST_P(Cursors, PagesAndStepsVisitWhatOneReadingDoes) {
    // The remainders make ties on purpose: few different names, days and amounts, some blank days,
    // and several lines for one number. Paging by sort values alone would skip or repeat rows
    // here.
    for (int i = 0; i < 20; ++i) {
        fill(store, slip::table, {{i, i % 2 ? "退" : "貨", "", i % 3 ? Date(2024, 1, i % 3) : Date(), i % 4}});
        fill(store, line::table, {{i % 7, i}});
    }
    transacted(store, [&] { store.update(slip::table, {{slip::rem, Value()}}, slip::amount == 1); });
    constexpr auto third = numberColumn("third", 10, 0);
    const Query numbers = from(slip::table).select({slip::no});
    for (const Query& query : {
             numbers,
             numbers.orderBy({descending(slip::day), slip::name}),
             numbers.orderBy({slip::rem}).reversed(),
             numbers.alsoSelect({{third, slip::amount / 3}}).orderBy({third}),
             numbers.leftJoin(line::table, line::no == slip::no).orderBy({line::qty}),
             numbers.groupBy({slip::no}).alsoSelect({{third, sql::sum(slip::amount)}}).orderBy({third}),
         }) {
        SCOPED_TRACE(query.sql(Query::Output::rows).text);
        const QString expected = listed(store.fetch(query), slip::no);
        Cursor cursor(store, query);
        // The limit of 99 ends the loop if paging goes round in circles, and the comparison then
        // fails.
        for (cursor.requery(4); cursor.hasMore() && cursor.size() < 99;)
            cursor.fetchMore();
        EXPECT_EQ(listed(cursor, slip::no), expected);

        std::deque<Row> forwards;
        std::deque<Row> backwards;
        for (bool found = cursor.first(); found && forwards.size() < 99; found = cursor.next())
            forwards.push_back(cursor[0]);
        // Walking from the last row and pushing to the front puts the rows back into forward
        // order.
        for (bool found = cursor.last(); found && backwards.size() < 99; found = cursor.previous())
            backwards.push_front(cursor[0]);
        EXPECT_EQ(listed(forwards, slip::no), expected);
        EXPECT_EQ(listed(backwards, slip::no), expected);
    }
}

TEST(CursorOnAFile, AStepDoesNotReadTheWholeTable) {
    Store store = withTables();
    for (int i = 1000; i < 3000; ++i)
        fill(store, slip::table, {{i, "", "", Date(2024, 1, 1).addDays(i / 2)}});
    int instructions = 0;
    // Called after each instruction of SQLite's virtual machine. The comma expression counts and
    // then returns 0, as any other value would interrupt the statement.
    sqlite3_progress_handler(
        static_cast<SqliteConnection&>(store.connection()).handle(), 1,
        [](void* count) { return ++*static_cast<int*>(count), 0; }, &instructions);

    const Query fromKey = from(slip::table).where(slip::no >= "1").orderBy({slip::no});
    for (const Query& query : {fromKey, fromKey.leftJoin(line::table, line::no == slip::no),
                               from(slip::table).orderBy({descending(slip::day)})}) {
        Cursor cursor(store, query);
        ASSERT_TRUE(cursor.seek(slip::no == "2000"));
        // Reset after the search, so that just the four steps below are counted.
        instructions = 0;
        EXPECT_TRUE(cursor.next() && cursor.previous() && cursor.last() && cursor.first());
        // The table has 2000 rows, so even one instruction for each row would go over the limit.
        EXPECT_LT(instructions, 1500) << query.sql(Query::Output::rows).text;
    }
}

} // namespace
} // namespace qnvex::sample
