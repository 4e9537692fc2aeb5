// What the server route sends in one round trip: writes held for what comes next, reads asked together and ahead,
// and the updates of the first row of each key.

#include "platform/store/server_fixture.h"

#include "platform/store/reads_ahead.h"
#include "platform/store/writes_together.h"

namespace qnvex::sample {
namespace {

using Reason = StoreError::Reason;

// Writes held go in one round trip with the next statement that awaits an answer, or the end of their level: a reading
// and a commit see them, a level undone drops its own, and one that fails fails the statement that sends them.
TEST_F(Server, SendsHeldWritesTogetherWithWhatComesNext) {
    auto& server = dynamic_cast<OdbcConnection&>(store.connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    const auto add = [&](const char* no) { return store.insert(slip::table, Row(slip::table).set(slip::no, no)); };
    const auto rename = [&](const char* no, const char* to) {
        return store.update(slip::table, {{slip::no, to}}, slip::no == no);
    };
    // Undone, once the connection has prepared the writes, as it does when it sends one the second time: the rows
    // held for one table go as one statement.
    for (int twice = 0; twice < 2; ++twice) {
        const Transaction warming(store);
        const WritesTogether together(store);
        for (const char* no : {"W1", "W2", "W3"})
            add(no);
        rename("W1", "W4");
        rename("W2", "W5");
        rename("W3", "W6");
        store.count(from(slip::table));
    }
    {
        Transaction transaction(store);
        const WritesTogether together(store);
        ASSERT_TRUE(together.held());
        sent.clear();
        for (const char* no : {"A", "B", "C"})
            EXPECT_EQ(add(no), 0);
        EXPECT_EQ(rename("C", "C2"), 0);
        EXPECT_THAT(sent, testing::IsEmpty());
        EXPECT_EQ(store.count(from(slip::table)), 3);
        ASSERT_EQ(sent.size(), 1u);
        // The three rows in one statement, and the rename in another, before the count.
        EXPECT_EQ(QString::fromStdString(sent[0]).count(";\n"), 2) << sent[0];
        EXPECT_EQ(QString::fromStdString(sent[0]).count("EXECUTE "), 3) << sent[0];
        {
            const Transaction level(store);
            add("D");
        }
        add("E");
        transaction.commit();
    }
    EXPECT_EQ(stored(), "A B C2 E");
    server.sending = {};

    Transaction transaction(store);
    {
        const WritesTogether together(store);
        add("A");
    }
    EXPECT_THAT([&] { store.count(from(slip::table)); }, failsAs(Reason::duplicate));
    EXPECT_THROW(transaction.commit(), StoreError);
    EXPECT_EQ(stored(), "A B C2 E");
}

// Reads asked together go to the server in one round trip, after the writes held, and so again once it has prepared
// them; a write held that fails fails them, and the transaction with it.
TEST_F(Server, AsksReadsTogetherInOneRoundTripAfterTheWritesHeld) {
    auto& server = dynamic_cast<OdbcConnection&>(store.connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    const std::vector<Query> asked{from(slip::table).where(slip::no > "A"), from(slip::table).where(slip::no == "Z"),
                                   from(slip::table).where(slip::name == "x")};
    const auto add = [&](const char* no) {
        const WritesTogether together(store);
        store.insert(slip::table, Row(slip::table).set(slip::no, no).set(slip::name, "x"));
    };
    Transaction transaction(store);
    fill(store, slip::table, {{"A", "x"}, {"B", "y"}});
    // The second time the server prepares each read, in a round trip of its own.
    for (const char* no : {"C", "D", "E"}) {
        add(no);
        sent.clear();
        const std::vector<WorkTable> found = store.fetchTogether(asked);
        if (no != std::string_view("D")) {
            ASSERT_EQ(sent.size(), 1u) << no;
            EXPECT_EQ(QString::fromStdString(sent[0]).count("EXECUTE "), no == std::string_view("C") ? 0 : 4)
                << sent[0];
        }
        EXPECT_EQ(listed(found[1], slip::no), "");
        EXPECT_EQ(listed(found[2], slip::no), listed(store.fetch(asked[2]), slip::no));
    }
    EXPECT_EQ(listed(store.fetchTogether(asked)[0], slip::no), "B C D E");
    server.sending = {};

    add("A");
    EXPECT_THAT([&] { store.fetchTogether(asked); }, failsAs(Reason::duplicate));
    EXPECT_THROW(transaction.commit(), StoreError);
    EXPECT_EQ(stored(), "");
}

// Reads asked ahead go in one round trip with the writes held before them, and each way of reading then takes its
// answer without asking: until a write names its table, which a write of another table does not, and never past the
// end of the scope, a level undone or the transaction's end, nor into a transaction from before it.
TEST_F(Server, ReadsAskedAheadAnswerTheSameReadsUntilAWriteNamesTheirTable) {
    auto& server = dynamic_cast<OdbcConnection&>(store.connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    fill(store, slip::table, {{"A", "x"}, {"B", "y"}});
    fill(store, line::table, {{"A", "g1", 2}});
    const Query slips = from(slip::table).where(slip::name == "x");
    const Query lines = from(line::table).where(line::no == "A");
    const auto ahead = [&] {
        return ReadsAhead::Reads{{slips, Store::Asked::rows},
                                 {from(slip::table).where(slip::no == "B"), Store::Asked::first},
                                 {lines, Store::Asked::presence},
                                 {lines, Store::Asked::rows}};
    };
    // Those that carry the work: a read that comes again within a writer's turn is prepared first, in trips of its own.
    const auto trips = [&](const std::function<void()>& work) {
        sent.clear();
        work();
        return std::ranges::count_if(sent, [](const std::string& trip) {
            return !trip.starts_with("SAVEPOINT") && !trip.starts_with("PREPARE") && !trip.starts_with("RELEASE");
        });
    };
    Transaction transaction(store);
    {
        const WritesTogether together(store);
        store.insert(slip::table, Row(slip::table).set(slip::no, "C").set(slip::name, "x"));
    }
    std::optional<ReadsAhead> asked;
    EXPECT_EQ(trips([&] { asked.emplace(store, ahead); }), 1);
    EXPECT_THAT(sent.back(), testing::StartsWith("INSERT INTO"));
    EXPECT_EQ(trips([&] {
                  EXPECT_EQ(listed(store.fetch(slips), slip::no), "A C");
                  EXPECT_EQ(listed(store.fetch(slips), slip::no), "A C");
                  EXPECT_EQ((*store.first(from(slip::table).where(slip::no == "B")))[slip::name], "y");
                  EXPECT_TRUE(store.any(lines));
                  EXPECT_EQ(listed(store.fetchTogether(std::vector{slips, lines})[1], line::item), "g1");
              }),
              0);
    // A read asked otherwise, or with other values, asks the server.
    EXPECT_EQ(trips([&] { store.fetch(from(slip::table).where(slip::name == "y")); }), 1);
    // A write of the lines leaves the slips' answers, and the lines are asked again, after it.
    store.remove(line::table, line::no == "A");
    EXPECT_EQ(trips([&] { EXPECT_EQ(listed(store.fetch(slips), slip::no), "A C"); }), 0);
    EXPECT_EQ(trips([&] { EXPECT_FALSE(store.any(lines)); }), 1);
    store.updateFirst(slip::table, {{slip::name, "z"}}, {{slip::no, "A"}});
    EXPECT_EQ(trips([&] { EXPECT_EQ(listed(store.fetch(slips), slip::no), "C"); }), 1);
    asked.reset();
    EXPECT_EQ(trips([&] { store.first(from(slip::table).where(slip::no == "B")); }), 1);

    // A level undone takes the answers that its writes made.
    {
        const Transaction level(store);
        store.insert(slip::table, Row(slip::table).set(slip::no, "D").set(slip::name, "x"));
        asked.emplace(store, ahead);
        EXPECT_EQ(listed(store.fetch(slips), slip::no), "C D");
    }
    EXPECT_EQ(listed(store.fetch(slips), slip::no), "C");
    asked.emplace(store, ahead);
    transaction.commit();
    EXPECT_EQ(trips([&] { store.fetch(slips); }), 1);
    // Asked outside a transaction, they answer nothing within one.
    asked.emplace(store, ahead);
    {
        const Transaction reading(store, Transaction::Mode::read);
        EXPECT_EQ(listed(store.fetch(slips), slip::no), "C");
        EXPECT_EQ(trips([&] { store.fetch(slips); }), 1);
    }
    // Nor past a connection lost, whose session another workstation's writes may have outlived.
    asked.emplace(store, ahead);
    Store other = connect();
    {
        Transaction writing(other);
        other.insert(slip::table, Row(slip::table).set(slip::no, "E").set(slip::name, "x"));
        writing.commit();
    }
    runOnServer(other, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
                       "datname = current_database()");
    EXPECT_THAT([&] { store.count(from(line::table)); }, failsAs(Reason::unreachable));
    EXPECT_EQ(listed(store.fetch(slips), slip::no), "C E");
    server.sending = {};
}

// Held updates of the first row of a key go as one statement for a table and its assignments, one for each run of
// keys that does not repeat one: each row takes what its own updates did, and a row of a key that older data repeats
// is left as it is. One that breaks a range fails the statement that sends it.
TEST_F(Server, UpdatesTheFirstRowOfEachKeyTogether) {
    fill(store, slip::table,
         {{"1", "A", "", Date(), 1}, {"2", "B", "", Date(), 2}, {"3", "A", "", Date(), 10}, {"4", "C"}});
    auto& server = dynamic_cast<OdbcConnection&>(store.connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    const auto moved = [&](const char* name, int by) {
        return store.updateFirst(slip::table, {{slip::amount, slip::amount + by}, {slip::group, "g" + QString(name)}},
                                 {{slip::name, name}});
    };
    const auto work = [&] {
        const WritesTogether together(store);
        EXPECT_FALSE(moved("A", 1));
        moved("B", 1);
        moved("A", 5);
        moved("D", 1);
        store.updateFirst(slip::table, {{slip::group, "陳'?"}, {slip::prints, 4}, {slip::closed, true}},
                          {{slip::name, "C"}});
    };
    // Undone, once the connection has prepared the statements, as it does when it sends one the second time.
    for (int twice = 0; twice < 2; ++twice) {
        const Transaction warming(store);
        work();
        store.count(from(slip::table));
    }
    Transaction transaction(store);
    sent.clear();
    work();
    EXPECT_THAT(sent, testing::IsEmpty());
    EXPECT_EQ(store.count(from(slip::table)), 4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0]).count(";\n"), 3) << sent[0];
    transaction.commit();
    server.sending = {};
    const WorkTable rows = store.fetch(from(slip::table));
    EXPECT_EQ(listed(rows, slip::amount), "7 3 10 0");
    EXPECT_EQ(listed(rows, slip::group), "gA gB  陳'?");
    EXPECT_EQ(rows[3][slip::prints], 4);
    EXPECT_TRUE(rows[3][slip::closed]);

    Transaction failing(store);
    {
        const WritesTogether together(store);
        moved("B", 1);
        store.updateFirst(slip::table, {{slip::amount, slip::amount + Decimal(1'000'000'000'000)}},
                          {{slip::name, "C"}});
    }
    EXPECT_THAT([&] { store.count(from(slip::table)); },
                testing::ThrowsMessage<StoreError>(testing::HasSubstr("slip.amount")));
}

} // namespace
} // namespace qnvex::sample
