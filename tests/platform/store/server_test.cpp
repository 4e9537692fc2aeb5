#include "platform/store/server_fixture.h"

#include "platform/store/odbc/dialect.h"
#include "platform/values/big5.h"

#include <set>

namespace qnvex::sample {
namespace {

using Reason = StoreError::Reason;

TEST(ServerLogin, CannotAddToTheConnectionString) {
    EXPECT_EQ(connectionString({"HOST", "qn", " SA ", "secret "}),
              "DRIVER=SQL SERVER;SERVER=HOST;UID=SA;PWD=secret;DATABASE=qn");
    EXPECT_EQ(connectionString({"HOST,1433", "qn", "a;UID=sa", "x};Trusted=yes"}),
              "DRIVER=SQL SERVER;SERVER=HOST,1433;UID={a;UID=sa};PWD={x}};Trusted=yes};DATABASE=qn");
}

TEST(ServerLogin, ListsEachServerOnce) {
    EXPECT_EQ(serversIn({"SERVER:Server={(LOCAL), B,};UID:Login ID=?", "", "SERVER:Server={pc1,A}"}, "PC1"),
              (QStringList{"A", "B", "PC1"}));
}

TEST(Dialects, MoveParametersWithTheirWords) {
    const Query lines = from(line::table).select({line::item}).where(contains(line::item, "LIMIT ?"));
    const Sql sql = translated(dialectOf("SQL SERVER"), Sql{"SELECT '?(', "} << firstOf(lines).sql());
    EXPECT_EQ(sql.text, R"(SELECT '?(', COALESCE((SELECT TOP (CAST(? AS bigint)) "line"."item" FROM /*line_db*/"line" )"
                        R"("line" WHERE charindex( ?, "line"."item") > 0 ORDER BY "line"."_id"), ''))");
    EXPECT_EQ(sql.parameters, (std::vector<Value>{1, "LIMIT ?"}));
}

// A server kept between runs keeps nothing of them: each test program drops, as it ends, the databases and roles that
// its tests made, one still in use included.
TEST(TestServer, KeepsNothingThatATestMade) {
    NEEDS_TEST_SERVER();
    const ServerLogin made = newTestDatabase();
    Store inUse(std::make_unique<OdbcConnection>(made));
    newTestRole(inUse, "r" + made.database, "secret");
    const auto kept = [&] {
        Store server(std::make_unique<OdbcConnection>(testServerLogin()));
        const std::string name = made.database.toStdString();
        return runOnServer(server, "SELECT (SELECT count(*) FROM pg_database WHERE datname = '" + name +
                                       "') + (SELECT count(*) FROM pg_roles WHERE rolname = 'r" + name + "')")[0]
            .at(0)
            .to<int>();
    };
    ASSERT_EQ(kept(), 2);
    dropMadeOnServer();
    EXPECT_EQ(kept(), 0);
}

TEST_F(Server, TakesAnyPassword) {
    newTestRole(store, login.database, "a;b}c{+%41=密");
    login.user = login.database;
    login.password = "a;b}c{+%41=密";
    EXPECT_NO_THROW(connect());
    login.password = "a";
    EXPECT_THAT([&] { connect(); }, failsAs(Reason::unreachable));
}

// The clerk is told whether the server turned the login away or could not be reached, since each is mended elsewhere.
TEST_F(Server, SaysWhyItCannotConnect) {
    const struct {
        const char* what;
        std::function<void(ServerLogin&)> change;
        QString said;
    } cases[] = {
        {"a wrong password", [](ServerLogin& login) { login.password = "wrong"; }, "伺服器不接受這個使用者代號或密碼"},
        {"an unknown user", [](ServerLogin& login) { login.user = "nobody"; }, "伺服器不接受這個使用者代號或密碼"},
        {"a database that is not there", [](ServerLogin& login) { login.database = "nosuch"; }, "上沒有資料庫 nosuch"},
        {"a server that is not running", [](ServerLogin& login) { login.server = "127.0.0.1,1"; },
         "連不上伺服器 127.0.0.1,1"},
    };
    for (const auto& [what, change, said] : cases) {
        ServerLogin wrong = login;
        change(wrong);
        EXPECT_THAT([&] { OdbcConnection connection(wrong); },
                    testing::ThrowsMessage<StoreError>(testing::AllOf(testing::HasSubstr("通道無法建立,請重新進入"),
                                                                      testing::HasSubstr(said.toStdString()))))
            << what;
    }
}

// A reading that loses its server says so and how to go on, with nothing of saving again; a save keeps its words.
TEST_F(Server, SaysThatAReadingLostTheServer) {
    const QString clerk = "r" + login.database;
    newTestRole(store, clerk, "secret");
    runOnServer(store, "GRANT ALL ON ALL TABLES IN SCHEMA public TO " + clerk.toStdString());
    ServerLogin asClerk = login;
    asClerk.user = clerk;
    asClerk.password = "secret";
    Store working(std::make_unique<OdbcConnection>(asClerk));
    EXPECT_EQ(working.count(from(slip::table)), 0);
    runOnServer(store, "ALTER ROLE " + clerk.toStdString() + " NOLOGIN");
    runOnServer(store,
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + clerk.toStdString() + "'");
    EXPECT_THAT(
        [&] {
            const Transaction paging(working, Transaction::Mode::read);
            working.count(from(slip::table));
        },
        testing::ThrowsMessage<StoreError>(testing::StrEq("與伺服器的連線中斷了,請確認伺服器與網路後再試一次")));
    EXPECT_THAT(
        [&] {
            Transaction saving(working);
            working.insert(slip::table, Row(slip::table).set(slip::no, "A"));
        },
        testing::ThrowsMessage<StoreError>(testing::HasSubstr("Set Trans. Error")));
}

// A question of many values, as a long list of codes makes: the driver counts a statement's parameters in a small
// integer, which more of them than it holds would overrun, and the values go as literals in the statement, quotes,
// backslashes and numbers as they are.
TEST_F(Server, AsksAQuestionOfMoreValuesThanTheDriverCounts) {
    Transaction transaction(store);
    for (const char* no : {"S39999", "it's 退\\", "S7"})
        store.insert(slip::table, Row(slip::table).set(slip::no, QString(no)).set(slip::amount, 1.5_d));
    std::vector<Value> codes;
    for (int code = 8; code < 40'000; ++code)
        codes.push_back(QString("S%1").arg(code));
    codes.push_back("it's 退\\");
    codes.push_back(Value());
    const Query asked = from(slip::table).where(oneOf(Term(slip::no), codes) && slip::amount == 1.5_d);
    EXPECT_EQ(listed(store.fetch(asked.orderBy({slip::no})), slip::no), "S39999 it's 退\\");
}

TEST_F(Server, KeepsLongTextsAndCutsComputedOnesByWidth) {
    const QString memo = QString("退😀\\'\r\n\n{fn x} ?  ").repeated(3000);
    Transaction transaction(store);
    store.insert(slip::table, Row(slip::table).set(slip::name, "a退貨單").set(slip::rem, memo));
    store.update(slip::table, {{slip::group, slip::name}}, {});
    EXPECT_TRUE(store.value(slip::rem, from(slip::table).where(slip::group == "a退貨")) == memo);
}

// A statement in the server's own words may give a type that the store never stores, as a date of the server's: its
// row is read as the others are, each value as Qt's driver gives it.
TEST_F(Server, ReadsTheServersOwnTypesBesideTextsAndNumbers) {
    const WorkTable read =
        runOnServer(store, "SELECT CAST('2024-02-29' AS date) AS a, CAST(-12.50 AS numeric(8, 2)) AS b, '退😀' AS c,"
                           " 2147483647 AS d");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].at(0), Date(2024, 2, 29));
    EXPECT_EQ(read[0].at(1), -12.5_d);
    EXPECT_EQ(read[0].at(2), "退😀");
    EXPECT_EQ(read[0].at(3), 2147483647);
}

// Every character of the first plane, and some beyond it, in the order of the file, none in the place of another:
// where the server's own Big5 table differs from ours, and where neither has a code.
TEST_F(Server, OrdersEachCharacterAsTheFileDoes) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    const std::string characters =
        "(SELECT cp FROM generate_series(1, 65535) AS cp WHERE cp NOT BETWEEN 55296 AND 57343"
        " UNION ALL SELECT unnest(ARRAY[65536, 131083, 1114111])) AS each";
    std::vector<char32_t> onServer;
    for (const Row& row : server.run({"SELECT cp FROM " + characters + " ORDER BY qnvex_order(chr(cp))"}))
        onServer.push_back(char32_t(row.at(0).toDecimal().toInt()));
    std::vector<char32_t> onFile = onServer;
    const auto text = [](char32_t character) { return QStringView(QChar::fromUcs4(character)).toString(); };
    std::ranges::sort(onFile, [&](char32_t a, char32_t b) { return big5::compare(text(a), text(b)) < 0; });
    ASSERT_EQ(onServer.size(), 63'490u);
    for (size_t at = 0; at < onFile.size(); ++at)
        ASSERT_EQ(onServer[at], onFile[at]) << "at " << at << " U+" << std::hex << unsigned(onFile[at]);
    const WorkTable distinct = server.run({"SELECT count(DISTINCT qnvex_order(chr(cp))) FROM " + characters});
    EXPECT_EQ(distinct[0].at(0).toDecimal(), 63'490);
}

// The order's bytes are those that the books' indexes were made with, where a text takes the path of ASCII alone, of
// the server's conversion or of one character at a time: every character on its own, and texts of several.
TEST_F(Server, GivesEachTextTheBytesOfItsCodes) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    const std::string characters =
        "(SELECT chr(cp) AS t FROM generate_series(1, 65535) AS cp WHERE cp NOT BETWEEN 55296 AND 57343"
        " UNION ALL SELECT chr(unnest(ARRAY[65536, 131083, 1114111]))) AS each";
    EXPECT_EQ(server
                  .run({"SELECT count(*) FROM " + characters +
                        " WHERE qnvex_order(t) IS DISTINCT FROM "
                        "qnvex_order_coded(t)"})[0]
                  .at(0)
                  .to<int>(),
              0);
    const QString texts[] = {"", "S14126188", "a\\b\\101", "'\"{}%_", "退貨A01", "アイ①€", "a😀b", "龘\\x"};
    for (const QString& text : texts) {
        const WorkTable found =
            server.run({"SELECT encode(qnvex_order(?), 'hex') AS a, encode(qnvex_order_coded(?), 'hex') AS b,"
                        " qnvex_order(NULL) IS NULL AS c",
                        {text, text}});
        EXPECT_EQ(found[0].at(0).toText(), found[0].at(1).toText()) << text.toStdString();
        EXPECT_TRUE(found[0].at(2).toBool());
    }
    EXPECT_EQ(server.run({"SELECT encode(qnvex_order(?), 'hex')", {QString("a\\1")}})[0].at(0).toText(), "615c31");
}

// A row whose texts are all ASCII, as codes and numbers are, calls no function for the twins of its indexes: the
// server works out their order within the statement.
TEST_F(Server, OrdersCodesOfASCIIWithoutCallingAFunction) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    const auto calls = [&](const QString& number, const QString& name) {
        Transaction transaction(store);
        server.run({"SET LOCAL track_functions = 'all'"});
        store.insert(slip::table, Row(slip::table).set(slip::no, number).set(slip::name, name));
        store.update(slip::table, {{slip::no, number + "X"}}, slip::no == number);
        return server
            .run({"SELECT COALESCE(sum(calls), 0) FROM pg_stat_xact_user_functions WHERE funcname LIKE 'qnvex_order%'"})
                [0]
            .at(0)
            .to<int>();
    };
    EXPECT_EQ(calls("S0001", "A-1"), 0);
    // Where a text is not, the count sees the calls.
    EXPECT_GT(calls("退0001", "退貨"), 0);
}

// The server may hand any part of a question to workers of its own, which cannot enter a block that catches an error:
// the order of a text beyond ASCII is worked out without one, in books made before too, whose function tried the
// conversion and caught what it lacked.
TEST_F(Server, OrdersTextsBeyondASCIIOnTheServersWorkersToo) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    fill(store, slip::table, {{"b"}, {"退"}, {"A"}, {"①"}, {"貨"}});
    const auto ordered = [&] {
        Transaction reading(store, Transaction::Mode::read);
        server.run({"SELECT set_config(CASE WHEN current_setting('server_version_num')::int >= 160000"
                    " THEN 'debug_parallel_query' ELSE 'force_parallel_mode' END, 'on', true)"});
        return listed(store.fetch(from(slip::table).orderBy({slip::no})), slip::no);
    };
    EXPECT_EQ(ordered(), "A b 退 貨 ①");
    server.run({"CREATE OR REPLACE FUNCTION qnvex_order_coded(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT"
                " PARALLEL SAFE AS 'BEGIN BEGIN RETURN convert_to(t, ''BIG5''); EXCEPTION WHEN OTHERS THEN RETURN"
                " NULL; END; END'"});
    std::set<QString> columns{"_id"};
    for (const ColumnDef& column : slip::table.columns)
        columns.insert(column.name.toString().toLower());
    server.orderTextsOf(slip::table, columns);
    EXPECT_EQ(ordered(), "A b 退 貨 ①");
}

// Books whose order was worked out by the function of one character at a time alone are given the one that spares the
// call, with the same bytes, so their indexes still hold.
TEST_F(Server, GivesBooksMadeBeforeTheOrderWithoutACall) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    fill(store, slip::table, {{"b"}, {"A"}, {"退"}, {"a"}});
    server.run({"CREATE OR REPLACE FUNCTION qnvex_order(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT AS "
                "'BEGIN RETURN convert_to(t, ''BIG5''); END'"});
    server.run({"DROP FUNCTION qnvex_order_coded(text)"});
    std::set<QString> columns{"_id"};
    for (const ColumnDef& column : slip::table.columns)
        columns.insert(column.name.toString().toLower());
    server.orderTextsOf(slip::table, columns);
    EXPECT_EQ(server
                  .run({"SELECT l.lanname FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
                        " WHERE p.proname = 'qnvex_order'"})[0]
                  .at(0)
                  .toText(),
              "sql");
    EXPECT_EQ(listed(store.fetch(from(slip::table).orderBy({slip::no})), slip::no), "A a b 退");
    EXPECT_EQ(listed(store.fetch(from(slip::table).where(between(slip::no, "B", "z")).orderBy({slip::no})), slip::no),
              "a b");
}

// A range of numbers is bounded by constants, which the server need not work out again for each statement that writes
// the table; the ranges of books made before with bounds that it cast are given such bounds under the same names, and
// a number too wide still names its column.
TEST_F(Server, BoundsTheRangesOfNumbersByConstants) {
    OdbcConnection& server = dynamic_cast<OdbcConnection&>(store.connection());
    const auto cast = [&] {
        return server
            .run(
                {"SELECT count(*) FROM pg_constraint WHERE contype = 'c' AND pg_get_constraintdef(oid) ~ '[)]::numeric'"})
                [0]
            .at(0)
            .to<int>();
    };
    EXPECT_EQ(cast(), 0);
    server.run({R"(ALTER TABLE slip DROP CONSTRAINT "slip.amount", ADD CONSTRAINT "slip.amount")"
                " CHECK (amount < 1000000000 AND amount > -100000000)"});
    server.run({R"(ALTER TABLE line DROP CONSTRAINT "line.qty", ADD CONSTRAINT "line.qty")"
                " CHECK (qty < 10000000000 AND qty > -1000000000)"});
    ASSERT_EQ(cast(), 2);
    server.boundRangesAnew({slip::table, line::table});
    EXPECT_EQ(cast(), 0);
    fill(store, slip::table, {{"A", "", "", Date(), Decimal(-99999999)}, {"B", "", "", Date(), Decimal(999999999)}});
    EXPECT_THAT([&] { server.run({"UPDATE slip SET amount = amount + 1 WHERE no = 'B'"}); },
                testing::ThrowsMessage<StoreError>(testing::HasSubstr("slip.amount")));
    EXPECT_THAT([&] { server.run({"UPDATE slip SET amount = amount - 1 WHERE no = 'A'"}); },
                testing::ThrowsMessage<StoreError>(testing::HasSubstr("slip.amount")));
}

// The least and the greatest of texts are those of the file too, where the server's collation would put the letters by
// the alphabet before their case.
TEST_F(Server, GivesTheLeastAndGreatestTextAsTheFileDoes) {
    Store file = withTables();
    for (Store* each : {&file, &store})
        fill(*each, slip::table,
             {{"1", "a", "g"}, {"2", "B", "g"}, {"3", "退", "g"}, {"4", "Z", "h"}, {"5", "b", "h"}});
    const Term name(slip::name);
    const auto extremes = [&](Store& on) {
        QStringList found;
        on.forEach(from(slip::table)
                       .select({slip::group, {slip::name, sql::min(name)}, {slip::rem, sql::max(name)}})
                       .groupBy({slip::group})
                       .orderBy({slip::group}),
                   [&](const Row& row) { found << row[slip::name] + "-" + row[slip::rem]; });
        return found.join(" ");
    };
    EXPECT_EQ(extremes(file), "B-退 Z-b");
    EXPECT_EQ(extremes(store), extremes(file));
}

TEST_F(Server, UndoesOnlyTheInnerLevelThatFailed) {
    Transaction outer(store);
    fill(store, slip::table, {{"A"}});
    {
        const Transaction inner(store);
        EXPECT_THAT([&] { fill(store, slip::table, {{"B"}, {"A"}}); }, failsAs(Reason::duplicate));
    }
    outer.commit();
    EXPECT_EQ(stored(), "A");
}

TEST_F(Server, LetsWritersTakeTurns) {
    Store other = connect();
    runOnServer(other, "SET lock_timeout = '50ms'");
    Transaction first(store);
    EXPECT_THAT([&] { fill(other, slip::table, {{"B"}}); }, failsAs(Reason::locked));
    first.commit();
    fill(other, slip::table, {{"B"}});
    EXPECT_EQ(stored(), "B");
}

TEST_F(Server, AWriteInsideAReadersTransactionTakesTheWritersTurnUntilItsEnd) {
    Store other = connect();
    runOnServer(other, "SET lock_timeout = '50ms'");
    const auto read = [&] {
        Transaction reading(other, Transaction::Mode::read);
        other.count(from(slip::table));
        reading.commit();
    };
    Transaction reading(store, Transaction::Mode::read);
    read();
    Transaction writing(store);
    fill(store, slip::table, {{"A"}});
    writing.commit();
    EXPECT_THAT(read, failsAs(Reason::locked));
    reading.commit();
    read();
}

TEST_F(Server, SendsNothingForAReadingOrALevelThatSendsNothing) {
    Store other = connect();
    const QString self = runOnServer(store, "SELECT pg_backend_pid()")[0].at(0).toText();
    const auto lastSent = [&] {
        return runOnServer(other, "SELECT query FROM pg_stat_activity WHERE pid = " + self.toStdString())[0]
            .at(0)
            .toText();
    };
    Transaction writing(store);
    fill(store, slip::table, {{"A"}});
    const QString filled = lastSent();
    for (const Transaction::Mode mode : {Transaction::Mode::read, Transaction::Mode::write}) {
        Transaction level(store, mode);
        Transaction(store, Transaction::Mode::read).commit();
        level.commit();
    }
    EXPECT_EQ(lastSent(), filled);
    // A reading within a transaction, which has nothing to undo, needs no level of its own.
    {
        Transaction level(store, Transaction::Mode::read);
        store.count(from(slip::table));
        level.commit();
    }
    EXPECT_THAT(lastSent().toStdString(), testing::EndsWith("AS counted"));
    // A level begun with its first statement still undoes only its own work.
    {
        const Transaction level(store);
        fill(store, slip::table, {{"B"}});
    }
    writing.commit();
    EXPECT_EQ(stored(), "A");

    // Nor does a reading wait for its turn before it reads.
    runOnServer(store, "SET lock_timeout = '50ms'");
    Transaction otherWriting(other);
    fill(other, slip::table, {{"C"}});
    EXPECT_NO_THROW(Transaction(store, Transaction::Mode::read).commit());
    const Transaction reading(store, Transaction::Mode::read);
    EXPECT_THAT([&] { store.count(from(slip::table)); }, failsAs(Reason::locked));
}

// A save asks whether a table is there, which stays so once it is, unless the server was told otherwise in its own
// words.
TEST_F(Server, AsksTheCatalogOfATableThatIsThereOnce) {
    Store other = connect();
    const std::string self = runOnServer(store, "SELECT pg_backend_pid()")[0].at(0).toText().toStdString();
    const auto asksTheCatalog = [&](const Name& table) {
        store.count(from(slip::table));
        const bool found = store.hasTable(table);
        const QString sent =
            runOnServer(other, "SELECT query FROM pg_stat_activity WHERE pid = " + self)[0].at(0).toText();
        return std::pair{found, sent.contains("pg_tables")};
    };
    EXPECT_EQ(asksTheCatalog(slip::table.name), std::pair(true, true));
    EXPECT_EQ(asksTheCatalog(slip::table.name), std::pair(true, false));
    // A statement in the server's words that reads or writes rows, as a workstation's presence beats, makes none.
    runOnServer(store, "SELECT 1");
    runOnServer(store, "DELETE FROM slip WHERE 1 = 0");
    EXPECT_EQ(asksTheCatalog(slip::table.name), std::pair(true, false));
    // One that is not there may be made by another workstation meanwhile.
    EXPECT_EQ(asksTheCatalog("hslip"), std::pair(false, true));
    runOnServer(other, "CREATE TABLE hslip (a integer)");
    EXPECT_EQ(asksTheCatalog("hslip"), std::pair(true, true));
    runOnServer(store, "DROP TABLE hslip");
    EXPECT_EQ(asksTheCatalog("hslip"), std::pair(false, true));
}

// Each statement goes alone, with no savepoint of the driver's around it; a level undoes what failed within it, and a
// statement that fails outside any level ends the transaction, whose commit then says so.
TEST_F(Server, SendsEachStatementAloneAndAFailureOutsideALevelEndsTheTransaction) {
    Store other = connect();
    const std::string self = runOnServer(store, "SELECT pg_backend_pid()")[0].at(0).toText().toStdString();
    Transaction transaction(store);
    for (const char* name : {"A", "B", "C"})
        fill(store, slip::table, {{name}});
    const QString sent = runOnServer(other, "SELECT query FROM pg_stat_activity WHERE pid = " + self)[0].at(0).toText();
    EXPECT_THAT(sent.toStdString(), testing::StartsWith("EXECUTE"));
    EXPECT_THAT(sent.toStdString(), testing::Not(testing::HasSubstr("SAVEPOINT")));
    {
        const Transaction level(store);
        EXPECT_THAT([&] { fill(store, slip::table, {{"A"}}); }, failsAs(Reason::duplicate));
    }
    fill(store, slip::table, {{"D"}});
    EXPECT_THAT([&] { fill(store, slip::table, {{"A"}}); }, failsAs(Reason::duplicate));
    EXPECT_THROW(transaction.commit(), StoreError);
    EXPECT_EQ(stored(), "");
    fill(store, slip::table, {{"E"}});
    EXPECT_EQ(stored(), "E");
}

TEST_F(Server, ReportsARefusedCommitAndStoresNothing) {
    runOnServer(store, "ALTER TABLE slip ADD UNIQUE (name) DEFERRABLE INITIALLY DEFERRED");
    Transaction transaction(store);
    fill(store, slip::table, {{"A", "same"}, {"B", "same"}});
    EXPECT_THAT([&] { transaction.commit(); }, testing::ThrowsMessage<StoreError>(testing::HasSubstr("Commit. Error")));
    fill(store, slip::table, {{"C"}});
    store = connect();
    EXPECT_EQ(stored(), "C");
}

TEST_F(Server, WritesThatComeAgainGiveTheirIdsAndCountsOverANewConnectionToo) {
    // From the second time on a write goes prepared, and a new connection must prepare it again.
    std::vector<RowId> ids;
    const auto alone = [&](const auto& write) {
        Transaction transaction(store);
        const auto result = write();
        transaction.commit();
        return result;
    };
    for (const char* round : {"1", "2"}) {
        for (const char* name : {"A", "B", "C"})
            ids.push_back(alone(
                [&] { return store.insert(slip::table, Row(slip::table).set(slip::no, QString(name) + round)); }));
        EXPECT_EQ(alone([&] {
                      return store.update(slip::table, {{slip::name, "'?"}}, slip::no > "B");
                  }),
                  2 * std::stoi(round));
        EXPECT_THAT([&] { runOnServer(store, "SELECT pg_terminate_backend(pg_backend_pid())"); },
                    failsAs(Reason::unreachable));
    }
    EXPECT_EQ(alone([&] { return store.remove(slip::table, slip::name == "'?"); }), 4);
    EXPECT_EQ(stored(), "A1 A2");
    // One whose parameter the server cannot type without its value goes as it is, in a transaction too.
    Transaction transaction(store);
    for (const char* stamp : {"x", "y", "z"})
        EXPECT_EQ(store.update(slip::table, {{slip::group, stamp}}, Condition(Sql{"? IS NOT NULL", {stamp}})), 2);
    transaction.commit();
    EXPECT_EQ(store.count(from(slip::table).where(slip::group == "z")), 2);
    EXPECT_EQ(store.fetch(from(slip::table).where(slip::no == "A2"))[0].id(), ids[3]);
    EXPECT_EQ(std::set<RowId>(ids.begin(), ids.end()).size(), 6);
}

// Within a writer's turn a reading that comes again goes prepared, and gives what is there at each time with its own
// values; one whose parameter is a term that it also groups by goes as it is. A reading outside a writer's turn is
// never prepared.
TEST_F(Server, ReadsThatComeAgainInAWritersTurnGoPreparedAndSeeWhatIsThereNow) {
    auto& server = dynamic_cast<OdbcConnection&>(store.connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    const auto after = [&](const char* no) {
        return listed(store.fetch(from(slip::table).where(slip::no > no)), slip::no);
    };
    const Sql grouped{"SELECT slip.name || ? AS name, count(*) AS prints FROM slip GROUP BY slip.name || ? ORDER BY 1",
                      {"-", "-"}};
    const auto groups = [&] {
        QStringList found;
        for (const Row& row : store.fetch(grouped, {slip::name, slip::prints}))
            found << row[slip::name] + QString::number(row[slip::prints]);
        return found.join(u' ');
    };
    Transaction transaction(store);
    fill(store, slip::table, {{"A", "x"}, {"B", "y"}});
    EXPECT_EQ(after("A"), "B");
    EXPECT_EQ(groups(), "x-1 y-1");
    fill(store, slip::table, {{"C", "x"}});
    EXPECT_EQ(after("A"), "B C");
    EXPECT_EQ(groups(), "x-2 y-1");
    fill(store, slip::table, {{"D", "y"}});
    sent.clear();
    EXPECT_EQ(after("B"), "C D");
    EXPECT_EQ(after("A"), "B C D");
    EXPECT_EQ(groups(), "x-2 y-2");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_THAT(sent[0], testing::StartsWith("EXECUTE "));
    EXPECT_THAT(sent[1], testing::StartsWith("EXECUTE "));
    EXPECT_THAT(sent[2], testing::StartsWith("SELECT "));
    transaction.commit();
    sent.clear();
    EXPECT_EQ(after("C"), "D");
    EXPECT_EQ(after("C"), "D");
    ASSERT_FALSE(sent.empty());
    EXPECT_THAT(sent.back(), testing::StartsWith("SELECT "));
    server.sending = {};
}

TEST_F(Server, NeverGoesOnWithATransactionOverANewConnection) {
    Transaction transaction(store);
    fill(store, slip::table, {{"A"}});
    EXPECT_THAT([&] { runOnServer(store, "SELECT pg_terminate_backend(pg_backend_pid())"); },
                failsAs(Reason::unreachable));
    EXPECT_THROW(fill(store, slip::table, {{"B"}}), StoreError);
    EXPECT_THROW(transaction.commit(), StoreError);
    EXPECT_EQ(stored(), "");
}

} // namespace
} // namespace qnvex::sample
