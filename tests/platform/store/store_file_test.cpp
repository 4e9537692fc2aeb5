/*
 * Runs the store against real SQLite files and checks what is left in them after commits, dropped
 * transactions, failures and locks. A test of the fixture starts with a new temporary folder and a
 * file holding one slip, A, whose first connection is closed again. It then opens connections of
 * its own and mostly reads the outcome through a further one or from the file's bytes, so that
 * writes not yet committed do not count. The last two tests need no database and set several
 * FolderLock objects against each other on one folder.
 */
#include "platform/store/sample_tables.h"

#include "platform/store/folder_lock.h"
#include "platform/store/sqlite/sqlite_connection.h"
#include "support/files.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace qnvex::sample {
namespace {

using Reason = StoreError::Reason;

struct StoreFile : testing::Test {
    QTemporaryDir folder;
    // Must be declared after folder, from which it is initialised. The name outside ASCII takes
    // such a path through every test of the fixture.
    QString path = folder.filePath("帳.sqlite");

    // The store is closed when the constructor ends, so a test begins with a file that this
    // connection no longer holds.
    StoreFile() {
        Store store = withTables(Store::create(path));
        fill(store, slip::table, {{"A", "退貨", "", Date(2024, 3, 5), 1.5_d}});
    }

    // Gives up on a lock after 20 ms, so a test that expects Reason::locked ends quickly and a
    // lock left behind shows as a failure.
    Store impatient() const {
        auto connection = SqliteConnection::open(path);
        connection->setLockWait(std::chrono::milliseconds(20));
        return Store(std::move(connection));
    }
    QByteArray bytes() const { return contentOf(path); }
    // Opens the file anew and so sees only what is committed, whatever transaction the test's own
    // store is in. The numbers come as one string, such as "A kept".
    QString stored() const { return listed(Store::open(path).fetch(from(slip::table)), slip::no); }
};

TEST_F(StoreFile, TheStockShellReadsIt) {
    QProcess shell;
    shell.start("sqlite3", {"-bail", path, "SELECT * FROM slip", "SELECT count(*) FROM slip",
                            "SELECT count(*) FROM line", ".dump"});
    // Also false when the shell cannot be started, so the test needs sqlite3 on the search path.
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(shell.readAllStandardError().toStdString(), "");
    // The queries answer first: the row of slip A, with nothing between two bars where a column is
    // empty or null, then 1 slip and 0 lines. The dump ends in COMMIT only if the shell met no
    // error while writing it.
    EXPECT_THAT(shell.readAllStandardOutput().toStdString(),
                testing::AllOf(testing::StartsWith("A|退貨||2024-03-05|1.5||0|0||1\n1\n0\n"),
                               testing::HasSubstr("VALUES('A','退貨'"), testing::EndsWith("COMMIT;\n")));
}

TEST_F(StoreFile, AnInnerGuardJoinsTheOuterOne) {
    Store store = Store::open(path);
    // The first round drops the outer guard, which also undoes the inner commit; otherwise "kept"
    // would be a duplicate in the second round. The second round commits, and only "kept" joins A,
    // as "dropped" was undone with its own guard.
    for (const bool commitOuter : {false, true}) {
        Transaction outer(store);
        for (const char* no : {"kept", "dropped"}) {
            Transaction inner(store);
            fill(store, slip::table, {{no}});
            if (no[0] == 'k')
                inner.commit();
        }
        // A statement refused as a duplicate leaves the outer transaction usable: in the second
        // round it still commits.
        EXPECT_THAT([&] { fill(store, slip::table, {{"A"}}); }, failsAs(Reason::duplicate));
        EXPECT_EQ(stored(), "A");
        if (commitOuter)
            outer.commit();
    }
    EXPECT_EQ(stored(), "A kept");
}

TEST_F(StoreFile, APartOfATransactionIsUndoneOnlyWithItsWhole) {
    Store store = Store::open(path);
    const auto part = [&] { return Transaction(store, Transaction::Mode::write, Transaction::Depth::part); };
    {
        // Outside a transaction it is one of its own.
        Transaction alone = part();
        fill(store, slip::table, {{"alone"}});
        alone.commit();
    }
    {
        Transaction outer(store);
        {
            Transaction shortOfWriting = part(); // dropped having written nothing
        }
        {
            Transaction kept = part();
            fill(store, slip::table, {{"kept"}});
            kept.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(stored(), "A alone kept");
    Transaction outer(store);
    fill(store, slip::table, {{"before"}});
    {
        // Unlike the inner guards of the test above, a part that has written cannot be undone
        // alone. Dropping it dooms the whole, so "before" is lost too, though it was written
        // outside the part.
        Transaction dropped = part();
        fill(store, slip::table, {{"dropped"}});
    }
    // What it wrote cannot be told apart from the rest, and nothing of the whole is stored.
    EXPECT_THAT([&] { outer.commit(); }, failsAs(Reason::other));
    // The failed commit has already ended the transaction, although the guard itself still exists.
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(stored(), "A alone kept");
}

TEST_F(StoreFile, ReadingsAtOnceSeeWhatTheirTransactionSeesAndLeaveNoLock) {
    Store store = Store::open(path);
    for (int at = 10; at < 50; ++at)
        fill(store, slip::table, {{QString("S%1").arg(at)}});
    // The four ranges meet without gap or overlap: A and S10 to S19 make 11 rows, the others 10
    // each. Borders are compared as text, so S5, added later, falls into the last range, after
    // S49.
    const std::vector<Query> queries = {
        from(slip::table).select({slip::no}).where(slip::no < "S2").orderBy({slip::no}),
        from(slip::table).select({slip::no}).where(slip::no >= "S2" && slip::no < "S3").orderBy({slip::no}),
        from(slip::table).select({slip::no}).where(slip::no >= "S3" && slip::no < "S4").orderBy({slip::no}),
        from(slip::table).select({slip::no}).where(slip::no >= "S4").orderBy({slip::no})};
    struct Read {
        std::vector<QStringList> parts = std::vector<QStringList>(4);
        std::set<std::thread::id> threads;
    };
    const auto readAtOnce = [&](const std::function<void(int)>& before = {}) {
        std::mutex mutex;
        Read read;
        // The callback runs on several threads, so the mutex guards both the lists and the set of
        // threads. The hook before is called outside it, since a part that waits there must not
        // hold up the others.
        store.forEachCellsAtOnce(queries, [&](int part, const Cells& cells) {
            if (before)
                before(part);
            const std::scoped_lock noting(mutex);
            read.parts[size_t(part)] << QString::fromUtf8(cells.text(0).toByteArray());
            read.threads.insert(std::this_thread::get_id());
        });
        return read;
    };
    // Sums up each part as its first and last number and its count of rows. A part without rows is
    // not allowed here, as first() and last() need one.
    const auto joined = [](const Read& read) {
        QStringList parts;
        for (const QStringList& part : read.parts)
            parts << part.first() + ".." + part.last() + QString(" %1").arg(part.size());
        return parts.join(u',');
    };
    {
        Transaction reading(store, Transaction::Mode::read);
        const Read read = readAtOnce();
        EXPECT_EQ(joined(read), "A..S19 11,S20..S29 10,S30..S39 10,S40..S49 10");
        EXPECT_GT(read.threads.size(), 1u);
        reading.commit();
    }
    {
        // More queries than threads are each read whole, in their order, on no more threads than read at once.
        Transaction reading(store, Transaction::Mode::read);
        // Eight ranges of five slips: part 0 is S10 to S14 and part 3 is S25 to S29, so a part
        // starts at 10 + 5 * part.
        std::vector<Query> many;
        for (int tens = 1; tens <= 4; ++tens)
            for (const auto& [first, last] : {std::pair(0, 4), {5, 9}})
                many.push_back(from(slip::table)
                                   .select({slip::no})
                                   .where(slip::no >= QString("S%1%2").arg(tens).arg(first) &&
                                          slip::no <= QString("S%1%2").arg(tens).arg(last))
                                   .orderBy({slip::no}));
        std::mutex mutex;
        std::vector<QStringList> parts(many.size());
        std::set<std::thread::id> threads;
        store.forEachCellsAtOnce(many, [&](int part, const Cells& cells) {
            const std::scoped_lock noting(mutex);
            parts[size_t(part)] << QString::fromUtf8(cells.text(0).toByteArray());
            threads.insert(std::this_thread::get_id());
        });
        for (size_t part = 0; part < many.size(); ++part) {
            const int first = 10 + 5 * int(part);
            EXPECT_EQ(parts[part].join(u','), QStringList({QString("S%1").arg(first), QString("S%1").arg(first + 1),
                                                           QString("S%1").arg(first + 2), QString("S%1").arg(first + 3),
                                                           QString("S%1").arg(first + 4)})
                                                  .join(u','));
        }
        EXPECT_LE(threads.size(), size_t(stretchesAtOnce()));
        reading.commit();
    }
    // Another workstation can write once the reading transaction has ended.
    Store other = impatient();
    fill(other, slip::table, {{"S5"}});
    {
        // A writing transaction reads at once until it has written, as the others see what it sees till then; then
        // only this connection sees what it has written.
        Transaction writing(store);
        const Read before = readAtOnce();
        EXPECT_EQ(joined(before), "A..S19 11,S20..S29 10,S30..S39 10,S40..S5 11");
        EXPECT_GT(before.threads.size(), 1u);
        // S0 sorts between A and S10, and S6 after S5, which gives 12 rows in the first and last
        // parts. Other connections cannot see the two uncommitted slips, so the reading has to
        // stay on one thread.
        fill(store, slip::table, {{"S0"}, {"S6"}});
        const Read read = readAtOnce();
        EXPECT_EQ(joined(read), "A..S19 12,S20..S29 10,S30..S39 10,S40..S6 12");
        EXPECT_EQ(read.threads.size(), 1u);
    }
    {
        // A part that fails stops the others, and the failure is the caller's.
        Transaction reading(store, Transaction::Mode::read);
        EXPECT_THROW(readAtOnce([](int part) {
                         if (part == 2)
                             throw Error("stop");
                     }),
                     Error);
        // Also when it comes while the first part, which this thread reads, is still being read.
        std::atomic<bool> failing = false;
        EXPECT_THROW(readAtOnce([&](int part) {
                         if (part == 2) {
                             failing = true;
                             throw Error("stop");
                         }
                         // Part 0 waits until part 2 has failed, then lingers 20 ms so that the
                         // failure arrives while it is still being read. The limit of 2000 rounds
                         // of 1 ms keeps a row from waiting for ever if part 2 does not run.
                         for (int waited = 0; part == 0 && !failing && waited < 2000; ++waited)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         if (part == 0)
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                     }),
                     Error);
        // The transaction outlives both failures and can read again. S0 and S6 are gone, as the
        // writing transaction was dropped without a commit.
        EXPECT_EQ(joined(readAtOnce()), "A..S19 11,S20..S29 10,S30..S39 10,S40..S5 11");
    }
}

TEST_F(StoreFile, AMissingOrDamagedOneIsReportedAndLeftAlone) {
    const QByteArray sound = bytes();
    constexpr int page = 4096;
    // The cases run from an empty file to one of full length whose first page alone is intact.
    // SQLite by itself takes an empty file for a new database, while the store has to report it as
    // damaged.
    for (const QByteArray& damaged : {QByteArray(), QByteArray("x"), QByteArray(2 * page, 'x'), sound.left(2 * page),
                                      sound.left(page) + QByteArray(sound.size() - page, 'x')}) {
        putFile(path, damaged);
        // Opens, begins and writes in one go, so it does not matter at which of these steps the
        // damage is noticed.
        const auto write = [&] {
            Store store = Store::open(path);
            const Transaction transaction(store);
            store.insert(slip::table, Row());
        };
        EXPECT_THAT(write, failsAs(Reason::damaged)) << damaged.size();
        EXPECT_THROW(Store::create(path), StoreError);
        EXPECT_EQ(bytes(), damaged);
    }
    QFile::remove(path);
    EXPECT_THAT([&] { Store::open(path); }, failsAs(Reason::missing));
    EXPECT_THAT([&] { Store::inMemory().attach(path, "other"); }, failsAs(Reason::missing));
    // SQLite creates a missing file by default when it opens one; neither open nor attach may
    // leave such a file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StoreFile, AReadOnlyOneCanOnlyBeRead) {
    // The hex digits stand for owner, user, group and others. A temporary folder admits only its
    // owner at first, so without this the user switched to below could not reach the file.
    QFile::setPermissions(folder.path(), QFile::Permissions(0x7755));
    QFile::setPermissions(path, QFile::Permissions(0x4444));
    // Permissions do not bind root.
    const uid_t user = geteuid();
    // Root goes on as user 65534, while anyone else sets the id they already have. Only the
    // effective id changes, which lets root switch back.
    ASSERT_EQ(seteuid(user == 0 ? 65534 : user), 0);
    // Declared before store, so it runs after the store is closed, yet before the fixture removes
    // the folder, which needs the first user's rights.
    const auto restore = qScopeGuard([&] { EXPECT_EQ(seteuid(user), 0); });

    Store store = Store::open(path);
    EXPECT_THAT(
        [&] {
            const Transaction transaction(store);
            store.remove(slip::table, Condition());
        },
        failsAs(Reason::readOnly));
    EXPECT_EQ(stored(), "A");
}

TEST_F(StoreFile, NobodyWaitsForEverOrKeepsALock) {
    Store ours = impatient();
    Store theirs = impatient();
    {
        const Transaction writing(theirs);
        EXPECT_THAT([&] { Transaction{ours}; }, failsAs(Reason::locked));
    }
    {
        const Transaction reading(theirs, Transaction::Mode::read);
        // The count makes the transaction really read, so that there is a reader for the commit
        // below to run into.
        theirs.count(from(slip::table));
        Transaction transaction(ours);
        fill(ours, slip::table, {{"B"}});
        // Beginning and writing succeed beside a reader; only the commit needs it gone. Its
        // failure ends the transaction, so B is missing from the final "A C".
        EXPECT_THAT([&] { transaction.commit(); }, failsAs(Reason::locked));
        EXPECT_FALSE(ours.inTransaction());
    }
    // The exception leaves the reading half done. If its lock stayed, the next fill would fail
    // after 20 ms.
    EXPECT_THROW(theirs.forEach(from(slip::table), [](const Row&) { throw Error("stop"); }), Error);
    fill(ours, slip::table, {{"C"}});
    EXPECT_EQ(stored(), "A C");
}

TEST_F(StoreFile, AFullDiskStoresNoPartOfATransaction) {
    Store store = Store::open(path);
    {
        const Store::Unguarded setting(store);
        // SQLite does not set the limit below the pages already in use, so 1 freezes the file at
        // its present size. It holds for this connection only.
        store.execute({"PRAGMA max_page_count = 1"});
    }
    const QByteArray before = bytes();
    {
        Transaction transaction(store);
        // B still fits into the present pages; the text of 99999 characters does not.
        fill(store, slip::table, {{"B"}});
        const auto large = [&] { store.insert(slip::table, Row(slip::table).set(slip::rem, QString(99999, u'x'))); };
        EXPECT_THAT(large, failsAs(Reason::full));
        // SQLite has rolled back by itself; a caller who carries on must not store the second half.
        EXPECT_THROW(fill(store, slip::table, {{"C"}}), StoreError);
        EXPECT_THROW(transaction.commit(), StoreError);
    }
    EXPECT_EQ(bytes(), before);
    // With the failed guard gone the store can write again, and D is small enough to fit.
    fill(store, slip::table, {{"D"}});
    EXPECT_EQ(stored(), "A D");
}

TEST_F(StoreFile, AnAttachedDatabaseReplacesOnlyItsOwnTables) {
    Store store = withTables();
    EXPECT_FALSE(store.any(from(slip::table)));
    // From here on slip means the table in the file, while line stays the store's own. One
    // transaction then writes to both.
    store.attach(path, slip::table.database);
    Transaction transaction(store);
    store.update(slip::table, {{slip::no, "B"}}, slip::no == "A");
    fill(store, line::table, {{"B"}});
    transaction.commit();

    EXPECT_EQ(stored(), "B");
    EXPECT_TRUE(store.any(from(line::table).join(slip::table, slip::no == line::no)));
    EXPECT_FALSE(Store::open(path).any(from(line::table)));
}

TEST(FolderLock, KnowsWhoElseIsThereAndKeepsThemOut) {
    const QTemporaryDir folder;
    FolderLock ours(folder.path());
    {
        // Two locks within one process count as two users, so the test needs no second program.
        FolderLock theirs(folder.path());
        EXPECT_THAT([&] { FolderLock::Alone{ours}; }, failsAs(Reason::locked));
        EXPECT_TRUE(theirs.othersPresent());
    }
    {
        const FolderLock::Alone alone(ours);
        EXPECT_FALSE(ours.othersPresent());
        EXPECT_THAT([&] { FolderLock{folder.path()}; }, failsAs(Reason::locked));
    }
    // With alone gone the folder admits others again, and the new lock finds ours still there.
    EXPECT_TRUE(FolderLock(folder.path()).othersPresent());
}

TEST(FolderLock, ClearsItselfWhenAProgramIsKilled) {
    const QTemporaryDir folder;
    // SIGKILL cannot be caught, so no destructor releases the lock and it has to vanish with the
    // process. EXPECT_EXIT runs this in a child process.
    const auto dieHoldingIt = [&] {
        FolderLock lock(folder.path());
        const FolderLock::Alone alone(lock);
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(dieHoldingIt(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(FolderLock(folder.path()).othersPresent());
}

} // namespace
} // namespace qnvex::sample
